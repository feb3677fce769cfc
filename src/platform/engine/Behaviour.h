#pragma once
// A component with an enabled switch and the lifecycle hooks the engine calls:
// Awake (when created), OnEnable/OnDisable, Start (when it first runs), FixedUpdate (every
// physics step), Update (every frame), LateUpdate, OnDestroy, trigger and collision
// contacts and pointer clicks. It owns its delayed calls and timed routines.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace kerbside {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  // Switching a live behaviour calls OnEnable or OnDisable when its object is active.
  void SetEnabled(bool value);
  // Enabled, awake and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnPointerClick() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  // Delayed calls on game time, kept by name so they can be cancelled by name. A later
  // call never cancels an earlier one. They keep running while the object is inactive
  // and are dropped when the behaviour is destroyed.
  void Invoke(const std::string& name, float seconds, std::function<void()> fn);
  // Calls this behaviour's bound operation `name` (no arguments) after `seconds`.
  void Invoke(const std::string& name, float seconds);
  void InvokeRepeating(const std::string& name, float seconds, float repeatRate, std::function<void()> fn);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& name) const;

  // Timed routines. They stop when the behaviour is destroyed or its object deactivated.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Routine& routine);
  void StopAllCoroutines();

  nlohmann::json Inspect() const override;

 private:
  friend class Engine;
  friend class GameObject;
  friend class DelayedCalls;
  friend class RoutineScheduler;

  enum FrameHook : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };

  bool enabled_ = true;
  bool activeAndEnabled_ = false;
  bool startScheduled_ = false;
  bool started_ = false;
  uint8_t missingHooks_ = 0;  // frame hooks found not overridden (the base ran)
  int hookSlot_[3] = {-1, -1, -1};
  std::vector<uint32_t> invokeSlots_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace kerbside
