/*
 * Keeps the list of running tweens and steps each once a frame, by game or real time. The list
 * shares ownership of the states with the handles given to callers. Killed and nested tweens leave
 * it in Compact, which waits until Advance has finished walking the list.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

TweenSystem& TweenSystem::Get() {
  Engine& engine = Engine::Current();
  if (auto* found = engine.FindSystem<TweenSystem>()) return *found;
  return engine.AddSystem<TweenSystem>();
}

void TweenSystem::AfterLateUpdate() { Advance(Time::deltaTime, Time::unscaledDeltaTime); }

void TweenSystem::Shutdown() {
  // The flag is set before letting go because tween handles share these states and may outlive the
  // list.
  for (auto& t : tweens_) t->killed = true;
  tweens_.clear();
}

void TweenSystem::Add(std::shared_ptr<TweenState> state) {
  state->delayLeft = state->delay;
  tweens_.push_back(std::move(state));
}

void TweenSystem::Advance(float gameDt, float realDt) {
  // Makes Kill and KillAll leave removal to the end of this method: erasing during the loop would
  // shift entries under its index and shrink the list below `count`.
  advancing_ = true;
  // By index and up to the count at the start: callbacks may add tweens, which wait
  // for the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenState& t = *tweens_[i];
    t.Step(t.time == TweenTime::Real ? realDt : gameDt);
  }
  advancing_ = false;
  Compact();
}

void TweenSystem::Compact() {
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->killed || t->nested; });
}

bool TweenSystem::Matches(const TweenState& state, const Object& target) {
  if (state.killed || state.nested || !state.guarded) return false;
  const Object* own = state.target.get();
  if (!own) return false;
  if (own == &target) return true;
  // Tweens made on a transform hold the transform as target, so a game object has to be matched
  // through it.
  if (auto* go = dynamic_cast<const GameObject*>(&target)) return own == &go->transform();
  return false;
}

int TweenSystem::Kill(const Object& target, bool complete) {
  int killed = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenState> t = tweens_[i];  // a completion callback may add tweens
    if (!Matches(*t, target)) continue;
    t->Kill(complete);
    ++killed;
  }
  if (!advancing_) Compact();
  return killed;
}

int TweenSystem::KillAll(bool complete) {
  int killed = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenState> t = tweens_[i];
    if (t->killed || t->nested) continue;
    t->Kill(complete);
    ++killed;
  }
  if (!advancing_) Compact();
  return killed;
}

bool TweenSystem::IsTweening(const Object& target) const {
  for (const auto& t : tweens_) {
    if (Matches(*t, target)) return true;
  }
  return false;
}

size_t TweenSystem::activeCount() const {
  size_t n = 0;
  // Tweens killed during an advance stay listed until Compact, so they are filtered out here.
  for (const auto& t : tweens_) n += (!t->killed && !t->nested) ? 1 : 0;
  return n;
}

}  // namespace kerbside
