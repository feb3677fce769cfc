#pragma once
// Drives an object's animations through a controller: parameters (triggers, bools, ints,
// floats) that transitions read, and the current state. Headless it keeps plain state: the
// current state name, how long it has played and a log of what was set, which tests and
// dumps read. Without a controller it accepts any parameter and any state name; with one,
// a parameter or state the controller does not have is refused with a warning.
//
// Each frame (Update) the state's time advances and the first transition whose condition
// holds is taken, at most one per frame; a trigger is used up by the transition it fires.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"

namespace kerbside {

class Animator : public Behaviour {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  // The log keeps this many recent entries.
  static constexpr size_t kHistoryLimit = 256;

  float speed = 1.0f;
  UpdateMode updateMode = UpdateMode::Normal;

  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
  // Resets every parameter to the controller's defaults and enters its first state.
  void SetController(std::shared_ptr<AnimatorController> controller);

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Enters `state` from its start, whatever state is playing.
  void Play(const std::string& state);
  const std::string& currentState() const { return state_; }
  bool IsInState(std::string_view state) const { return state_ == state; }
  // Seconds the current state has played, scaled by speed.
  float stateTime() const { return stateTime_; }

  // What was set and entered, oldest first: "SetTrigger Die", "SetBool Run true",
  // "SetInteger GearNumber 3", "SetFloat Speed 2.5", "ResetTrigger Die", "Play Idle",
  // "Enter Walk" (a transition).
  const std::deque<std::string>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  struct Value {
    AnimatorController::ParameterType type;
    bool on = false;  // trigger or bool
    int i = 0;
    float f = 0.0f;
  };

  // The parameter to write, created on first use without a controller; nullptr (after a
  // warning) when it does not exist or is of another type.
  Value* Writable(const std::string& name, AnimatorController::ParameterType type);
  const Value* Find(std::string_view name) const;
  bool ConditionHolds(const AnimatorController::Transition& t) const;
  void Enter(const std::string& state, const char* how);
  void Record(std::string entry);
  std::string Describe() const;

  std::shared_ptr<AnimatorController> controller_;
  std::map<std::string, Value, std::less<>> parameters_;
  std::string state_;
  float stateTime_ = 0.0f;
  std::deque<std::string> history_;
};

}  // namespace kerbside
