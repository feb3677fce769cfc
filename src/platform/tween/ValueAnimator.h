#pragma once
// Animates one value through a getter and a setter from its start (read when the tween
// first runs, or given by From) to an end value. Rotations take the shortest way.

#include <functional>
#include <utility>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/tween/TweenAnimator.h"

namespace kerbside {

// Interpolation without clamping, so overshooting eases overshoot.
inline float TweenMix(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenMix(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector3 TweenMix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Color TweenMix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// glm's slerp turns the short way round (it flips the end when the two disagree in sign).
inline Quaternion TweenMix(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}

template <class T>
class ValueAnimator : public TweenAnimator {
 public:
  ValueAnimator(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  void Capture() override {
    if (!hasFrom_) start_ = getter_();
  }
  void Apply(float progress) override { setter_(TweenMix(start_, end_, progress)); }

  // Starts from `value` instead of the current one, and shows it at once.
  void From(const T& value) {
    start_ = value;
    hasFrom_ = true;
    setter_(value);
  }
  const T& start() const { return start_; }
  const T& end() const { return end_; }

 protected:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
  bool hasFrom_ = false;
};

}  // namespace kerbside
