#pragma once
// Runs every tween once a frame after LateUpdate, on game or real time per tween. It joins
// the engine by itself the first time a tween is made (TweenSystem::Get).

#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/tween/TweenState.h"

namespace kerbside {

class TweenSystem : public EngineSystem {
 public:
  // The running engine's tween system, added to it if missing.
  static TweenSystem& Get();

  void AfterLateUpdate() override;
  void Shutdown() override;

  // Advances every tween: game-time tweens by `gameDt`, real-time ones by `realDt`.
  void Advance(float gameDt, float realDt);
  // Starts running `state` from the next advance.
  void Add(std::shared_ptr<TweenState> state);
  // Kills the tweens whose target is `target` (or, for a game object, its transform);
  // with `complete` each jumps to its end first. Returns how many were killed.
  int Kill(const Object& target, bool complete);
  // Kills every tween.
  int KillAll(bool complete);
  // Whether a live tween has `target` as its target.
  bool IsTweening(const Object& target) const;
  // Live top-level tweens (sequences count once).
  size_t activeCount() const;

 private:
  static bool Matches(const TweenState& state, const Object& target);
  void Compact();

  std::vector<std::shared_ptr<TweenState>> tweens_;
  bool advancing_ = false;
};

}  // namespace kerbside
