#pragma once
// A platform package that takes part in the frame (physics, tweens, the settings store).
// The engine calls these at fixed points of every frame; see Engine::Step for the order.

namespace kerbside {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Start of the frame, before any component runs (input latches).
  virtual void BeginFrame() {}
  // One fixed step of `dt` game seconds, after the behaviours' FixedUpdate.
  virtual void FixedStep(float /*dt*/) {}
  // After LateUpdate (tweens, cameras, audio).
  virtual void AfterLateUpdate() {}
  // End of the frame, after destruction and scene loads (store commit, log flush).
  virtual void EndOfFrame() {}
  // Draws the frame when a window exists.
  virtual void Render() {}
  // The engine is shutting down; every scene object is already gone.
  virtual void Shutdown() {}
};

}  // namespace kerbside
