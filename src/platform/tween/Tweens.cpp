/*
 * Builds tweens and hands them to TweenSystem. The transform factories wrap a getter and a setter
 * in an animator; Make puts it into a state, registers that and returns a handle. Start values are
 * read later, in Capture, while the offsets of punches and shakes are worked out up front and
 * added to the captured start. The setters hold a plain reference to the transform, so it is also
 * passed as the target.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"

namespace kerbside {
namespace {

// Turns towards a point: the end rotation is found when the tween first runs.
class LookAtAnimator : public ValueAnimator<Quaternion> {
 public:
  LookAtAnimator(Transform& t, const Vector3& point, const Vector3& up)
      : ValueAnimator<Quaternion>([&t] { return t.rotation(); }, [&t](Quaternion q) { t.SetRotation(q); },
                                  Quat::identity),
        transform_(t),
        point_(point),
        up_(up) {}
  void Capture() override {
    // The base must set `start_` first, since the choice of end below may fall back on it.
    ValueAnimator<Quaternion>::Capture();
    Vector3 to = point_ - transform_.position();
    // A point at the transform's own position gives no direction; the end then equals the start
    // and nothing turns.
    end_ = Vec3::Magnitude(to) > 1e-6f ? Quat::LookRotation(to, up_) : start_;
  }

 private:
  Transform& transform_;
  Vector3 point_;
  Vector3 up_;
};

// Offsets from the start value at evenly spaced keyframes; the last is zero, so the value
// ends where it began. Punches and shakes are made of these.
class KeyframeAnimator : public TweenAnimator {
 public:
  KeyframeAnimator(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> offsets)
      : getter_(std::move(getter)), setter_(std::move(setter)), offsets_(std::move(offsets)) {}
  void Capture() override { start_ = getter_(); }
  void Apply(float progress) override {
    // offsets_[0] is the start (zero); segments are equal in time.
    const float p = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(offsets_.size() - 1);
    // Six offsets make 5 segments: progress 0.5 gives p = 2.5, halfway through segment 2. Progress
    // 1 gives p = 5, and the cap picks segment 4 with f = 1 instead of reading past the end. The
    // list needs at least two entries, or `size() - 2` wraps round.
    const size_t i = std::min(static_cast<size_t>(p), offsets_.size() - 2);
    const float f = p - static_cast<float>(i);
    setter_(start_ + offsets_[i] + (offsets_[i + 1] - offsets_[i]) * f);
  }

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  std::vector<Vector3> offsets_;
  Vector3 start_{0.0f};
};

// Swings over the whole duration: 10 a second for 0.4 seconds gives 4. The floor of 2 leaves a
// kick and a back-swing even at zero duration.
int SwingCount(float duration, int vibrato) {
  return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// Gives n + 2 offsets: zero, n swings that shrink evenly, zero. With n = 4 and elasticity 0.5 the
// factors of `punch` are 0, 1, -0.375, 0.5, -0.125, 0.
std::vector<Vector3> PunchOffsets(const Vector3& punch, float duration, int vibrato, float elasticity) {
  const int n = SwingCount(duration, vibrato);
  std::vector<Vector3> offsets{Vec3::zero};
  for (int k = 0; k < n; ++k) {
    const float decay = 1.0f - static_cast<float>(k) / static_cast<float>(n);
    offsets.push_back(k % 2 == 0 ? punch * decay : -punch * (elasticity * decay));
  }
  offsets.push_back(Vec3::zero);
  return offsets;
}

Vector3 RandomUnit() {
  for (int i = 0; i < 16; ++i) {
    Vector3 v{Random::Float(-1.0f, 1.0f), Random::Float(-1.0f, 1.0f), Random::Float(-1.0f, 1.0f)};
    float len = Vec3::Magnitude(v);
    // Keeping only points inside the unit ball spreads directions evenly; the cube's corners would
    // otherwise draw more of them. Very short vectors are skipped because their length is the
    // divisor.
    if (len > 1e-3f && len <= 1.0f) return v / len;
  }
  return Vec3::right;
}

std::vector<Vector3> ShakeOffsets(const Vector3& strength, float duration, int vibrato, float randomness,
                                  bool fadeOut) {
  const int n = SwingCount(duration, vibrato);
  std::vector<Vector3> offsets{Vec3::zero};
  Vector3 dir = RandomUnit();
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      // Swing back the other way, turned by up to `randomness` degrees about a random axis.
      Vector3 axis = glm::cross(dir, RandomUnit());
      // A random vector nearly parallel to `dir` gives no usable axis, so up is tried; if `dir`
      // lies along up too, right is perpendicular to it.
      if (Vec3::Magnitude(axis) < 1e-4f) axis = glm::cross(dir, Vec3::up);
      if (Vec3::Magnitude(axis) < 1e-4f) axis = Vec3::right;
      dir = Quat::AngleAxis(Random::Float(-randomness, randomness), axis) * -dir;
    }
    const float decay = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
    offsets.push_back(dir * strength * decay);
  }
  offsets.push_back(Vec3::zero);
  return offsets;
}

bool CheckDuration(const char* what, float& duration) {
  // NaN fails the first comparison and infinity the second; both end as 0, like a negative
  // duration.
  if (duration >= 0.0f && std::isfinite(duration)) return true;
  Debug::LogError(std::string("Tweens.") + what + ": the duration must be 0 or more seconds; the tween ends at once");
  duration = 0.0f;
  return false;
}

std::function<Vector3()> LocalScaleGetter(Transform& t) {
  return [&t] { return t.localScale(); };
}
std::function<void(Vector3)> LocalScaleSetter(Transform& t) {
  return [&t](Vector3 v) { t.SetLocalScale(v); };
}

}  // namespace

Tween Tweens::Make(std::unique_ptr<TweenAnimator> animator, float duration, Object* target) {
  CheckDuration("Make", duration);
  auto state = std::make_shared<TweenState>();
  state->duration = duration;
  state->animator = std::move(animator);
  // Without a target, Kill and IsTweening cannot find the tween by object, though KillAll still
  // reaches it.
  if (target) {
    state->target = Ref<Object>(target);
    state->guarded = true;
  }
  // The system keeps its own share of the state, so the tween runs even if the caller drops the
  // handle.
  TweenSystem::Get().Add(state);
  return Tween(std::move(state));
}

Tween Tweens::Move(Transform& t, const Vector3& to, float duration) {
  return Make(std::make_unique<ValueAnimator<Vector3>>([&t] { return t.position(); },
                                                       [&t](Vector3 p) { t.SetPosition(p); }, to),
              duration, &t);
}

Tween Tweens::LocalMove(Transform& t, const Vector3& to, float duration) {
  return Make(std::make_unique<ValueAnimator<Vector3>>([&t] { return t.localPosition(); },
                                                       [&t](Vector3 p) { t.SetLocalPosition(p); }, to),
              duration, &t);
}

Tween Tweens::Rotate(Transform& t, const Vector3& degrees, float duration) {
  // A quaternion does not keep whole turns: 270 degrees about one axis becomes 90 the other way,
  // and 360 no turn at all.
  return RotateQuaternion(t, Quat::Euler(degrees), duration);
}

Tween Tweens::LocalRotate(Transform& t, const Vector3& degrees, float duration) {
  return Make(
      std::make_unique<ValueAnimator<Quaternion>>([&t] { return t.localRotation(); },
                                                  [&t](Quaternion q) { t.SetLocalRotation(q); }, Quat::Euler(degrees)),
      duration, &t);
}

Tween Tweens::RotateQuaternion(Transform& t, const Quaternion& to, float duration) {
  return Make(std::make_unique<ValueAnimator<Quaternion>>([&t] { return t.rotation(); },
                                                          [&t](Quaternion q) { t.SetRotation(q); }, glm::normalize(to)),
              duration, &t);
}

Tween Tweens::LookAt(Transform& t, const Vector3& point, float duration, const Vector3& up) {
  return Make(std::make_unique<LookAtAnimator>(t, point, up), duration, &t);
}

Tween Tweens::Scale(Transform& t, const Vector3& to, float duration) {
  return Make(std::make_unique<ValueAnimator<Vector3>>(LocalScaleGetter(t), LocalScaleSetter(t), to), duration, &t);
}

Tween Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3(to), duration); }

Tween Tweens::PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  // Corrected before the offsets are computed from it; the check in Make then passes and logs no
  // second error.
  CheckDuration("PunchScale", duration);
  vibrato = std::max(vibrato, 1);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  auto animator = std::make_unique<KeyframeAnimator>(LocalScaleGetter(t), LocalScaleSetter(t),
                                                     PunchOffsets(punch, duration, vibrato, elasticity));
  // The offsets carry their own timing, and an ease on top would crowd the swings together.
  return Make(std::move(animator), duration, &t).SetEase(Ease::Linear);
}

Tween Tweens::ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                         bool fadeOut) {
  CheckDuration("ShakeScale", duration);
  vibrato = std::max(vibrato, 1);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // The random directions are drawn now, so the shake's path is fixed when the tween is made.
  auto animator = std::make_unique<KeyframeAnimator>(LocalScaleGetter(t), LocalScaleSetter(t),
                                                     ShakeOffsets(strength, duration, vibrato, randomness, fadeOut));
  return Make(std::move(animator), duration, &t).SetEase(Ease::Linear);
}

Tween Tweens::ShakeScale(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Sequence Tweens::CreateSequence() {
  auto state = std::make_shared<TweenState>();
  state->isSequence = true;
  // Linear time lets the tweens inside keep their own pace instead of being eased twice.
  state->ease = Ease::Linear;
  TweenSystem::Get().Add(state);
  return Sequence(std::move(state));
}

int Tweens::Kill(const Object& target, bool complete) { return TweenSystem::Get().Kill(target, complete); }

int Tweens::KillAll(bool complete) { return TweenSystem::Get().KillAll(complete); }

bool Tweens::IsTweening(const Object& target) { return TweenSystem::Get().IsTweening(target); }

}  // namespace kerbside
