/*
 * Runs a small state machine over named, typed parameters. The setters go through Writable, which
 * checks existence and type, and then log the change; the getters go through Find and quietly give
 * false or 0 on a mismatch. Update advances the state's time, tests the controller's transitions
 * against the parameters and moves on through Enter, which Play shares. Without a controller,
 * parameters and time still work but no transition is taken.
 */
#include "platform/anim/Animator.h"

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

std::string Animator::Describe() const { return "Animator on '" + gameObject().name() + "'"; }

// Parameters and state are rebuilt from nothing, while the history is kept and gets no entry for
// the new state. A null controller leaves no parameters and an empty state name.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  parameters_.clear();
  state_.clear();
  stateTime_ = 0.0f;
  if (!controller_) return;
  for (const AnimatorController::Parameter& p : controller_->parameters) {
    Value v{p.type};
    // A trigger starts unset whatever its default says; a bool starts true for a default other
    // than 0.
    v.on = p.type == ParameterType::Bool && p.defaultValue != 0.0f;
    // Truncates towards zero, so a default of 2.9 gives an int of 2.
    v.i = static_cast<int>(p.defaultValue);
    v.f = p.defaultValue;
    parameters_[p.name] = v;
  }
  state_ = controller_->defaultState();
}

Animator::Value* Animator::Writable(const std::string& name, ParameterType type) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    if (controller_) {
      Debug::LogWarning(Describe() + ": parameter '" + name + "' does not exist");
      return nullptr;
    }
    // The first setter fixes the type: after SetBool on a new name, SetFloat on it is refused.
    it = parameters_.emplace(name, Value{type}).first;
  }
  if (it->second.type != type) {
    Debug::LogWarning(Describe() + ": parameter '" + name + "' is a " + AnimatorController::TypeName(it->second.type) +
                      ", not a " + AnimatorController::TypeName(type));
    return nullptr;
  }
  return &it->second;
}

const Animator::Value* Animator::Find(std::string_view name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) {
  if (Value* v = Writable(name, ParameterType::Trigger)) {
    v->on = true;
    Record("SetTrigger " + name);
  }
}

void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = Writable(name, ParameterType::Trigger)) {
    v->on = false;
    Record("ResetTrigger " + name);
  }
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const Value* v = Find(name);
  return v && v->type == ParameterType::Trigger && v->on;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Writable(name, ParameterType::Bool)) {
    v->on = value;
    Record("SetBool " + name + (value ? " true" : " false"));
  }
}

bool Animator::GetBool(std::string_view name) const {
  const Value* v = Find(name);
  return v && v->type == ParameterType::Bool && v->on;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (Value* v = Writable(name, ParameterType::Int)) {
    v->i = value;
    Record(fmt::format("SetInteger {} {}", name, value));
  }
}

int Animator::GetInteger(std::string_view name) const {
  const Value* v = Find(name);
  return v && v->type == ParameterType::Int ? v->i : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Writable(name, ParameterType::Float)) {
    v->f = value;
    Record(fmt::format("SetFloat {} {}", name, value));
  }
}

float Animator::GetFloat(std::string_view name) const {
  const Value* v = Find(name);
  return v && v->type == ParameterType::Float ? v->f : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

void Animator::Play(const std::string& state) {
  if (controller_ && !controller_->HasState(state)) {
    Debug::LogWarning(Describe() + ": no state '" + state + "' to play");
    return;
  }
  // Playing the state that is already current restarts its time.
  Enter(state, "Play ");
}

// The caller passes `how` with its trailing space, as it is joined directly to the state name in
// the log.
void Animator::Enter(const std::string& state, const char* how) {
  state_ = state;
  stateTime_ = 0.0f;
  Record(how + state);
}

void Animator::Record(std::string entry) {
  // At 256 entries the oldest makes room, so the log never grows past the limit.
  if (history_.size() == kHistoryLimit) history_.pop_front();
  history_.push_back(std::move(entry));
}

bool Animator::ConditionHolds(const AnimatorController::Transition& t) const {
  // Handled before the lookup because a timed transition needs no parameter.
  if (t.mode == ConditionMode::AfterSeconds) return stateTime_ >= t.threshold;
  const Value* v = Find(t.parameter);
  // A missing parameter fails every remaining mode, even IfNot and NotEqual.
  if (!v) return false;
  const bool numeric = v->type == ParameterType::Int || v->type == ParameterType::Float;
  // Ints are compared as floats, so 3 is Greater than a threshold of 2.5. For a bool or trigger
  // the number goes unused, as each numeric mode asks for `numeric` first.
  const float number = v->type == ParameterType::Int ? static_cast<float>(v->i) : v->f;
  switch (t.mode) {
    case ConditionMode::If: return !numeric && v->on;
    // Bools only: a trigger that is not set does not satisfy IfNot.
    case ConditionMode::IfNot: return v->type == ParameterType::Bool && !v->on;
    case ConditionMode::Equals: return numeric && number == t.threshold;
    case ConditionMode::NotEqual: return numeric && number != t.threshold;
    case ConditionMode::Greater: return numeric && number > t.threshold;
    case ConditionMode::Less: return numeric && number < t.threshold;
    case ConditionMode::AfterSeconds: break;
  }
  return false;
}

void Animator::Update() {
  const float dt = updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  // Speed scales the time that AfterSeconds tests: a 0.02 second frame at speed 0.5 adds 0.01, and
  // speed 0 holds such transitions back.
  stateTime_ += dt * speed;
  if (!controller_) return;
  for (const AnimatorController::Transition& t : controller_->transitions) {
    // An empty `from` matches whichever state is current, except the target itself; otherwise a
    // condition that stays true would restart the target each frame. A transition that names its
    // `from` may lead back to the same state.
    const bool fromHere = t.from.empty() ? t.to != state_ : t.from == state_;
    if (!fromHere || !ConditionHolds(t)) continue;
    auto it = parameters_.find(t.parameter);
    // Only the trigger named by the taken transition is cleared. Others stay set for later frames
    // until they are used or reset.
    if (it != parameters_.end() && it->second.type == ParameterType::Trigger) it->second.on = false;
    Enter(t.to, "Enter ");
    // Stopping here gives earlier transitions priority and tests the new state's own transitions
    // no sooner than the next Update.
    break;
  }
}

void Animator::Bind(Bindings& b) {
  b.Add("SetTrigger", &Animator::SetTrigger);
  b.Add("ResetTrigger", &Animator::ResetTrigger);
  b.Add("SetBool", &Animator::SetBool);
  b.Add("SetInteger", &Animator::SetInteger);
  b.Add("SetFloat", &Animator::SetFloat);
  b.Add("Play", &Animator::Play);
}

nlohmann::json Animator::Inspect() const {
  auto j = Behaviour::Inspect();
  j["state"] = state_;
  j["stateTime"] = stateTime_;
  auto& params = j["parameters"] = nlohmann::json::object();
  for (const auto& [name, v] : parameters_) {
    switch (v.type) {
      case ParameterType::Trigger:
      case ParameterType::Bool: params[name] = v.on; break;
      case ParameterType::Int: params[name] = v.i; break;
      case ParameterType::Float: params[name] = v.f; break;
    }
  }
  return j;
}

}  // namespace kerbside
