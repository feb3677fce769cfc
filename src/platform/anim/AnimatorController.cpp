/*
 * Builds and queries the asset as plain vectors: the Add calls append and return the controller so
 * that they chain, and lookups scan by name from the front.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace kerbside {

AnimatorController& AnimatorController::AddState(std::string state) {
  // A repeated name is dropped, so adding Idle, Run, Idle leaves two states and Idle stays the
  // start state.
  if (!HasState(state)) states.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string parameter, ParameterType type, float defaultValue) {
  parameters.push_back({std::move(parameter), type, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(Transition transition) {
  transitions.push_back(std::move(transition));
  return *this;
}

// The pointer goes into the vector, so a later AddParameter may leave it dangling.
const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view parameter) const {
  for (const Parameter& p : parameters) {
    if (p.name == parameter) return &p;
  }
  return nullptr;
}

bool AnimatorController::HasState(std::string_view state) const {
  return std::find(states.begin(), states.end(), state) != states.end();
}

const char* AnimatorController::TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Trigger: return "trigger";
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
  }
  return "?";
}

}  // namespace kerbside
