#pragma once
// An animation controller asset: the parameters an animator takes (triggers, bools, ints,
// floats), its state names (the first is entered at start) and the transitions between
// them. One controller may be shared by many animators. An animator without one accepts
// any parameter and any state name.

#include <string>
#include <string_view>
#include <vector>

namespace kerbside {

class AnimatorController {
 public:
  enum class ParameterType { Trigger, Bool, Int, Float };

  struct Parameter {
    std::string name;
    ParameterType type;
    float defaultValue = 0.0f;  // a bool is true when not 0; an int takes the whole part
  };

  enum class ConditionMode {
    If,            // the trigger is set, or the bool is true
    IfNot,         // the bool is false
    Equals,        // the int equals the threshold
    NotEqual,      // the int differs from it
    Greater,       // the int or float is above it
    Less,          // the int or float is below it
    AfterSeconds,  // the state has played for `threshold` seconds (no parameter)
  };

  struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
  };

  explicit AnimatorController(std::string name = "") : name(std::move(name)) {}

  AnimatorController& AddState(std::string state);
  AnimatorController& AddParameter(std::string parameter, ParameterType type, float defaultValue = 0.0f);
  AnimatorController& AddTransition(Transition transition);

  const Parameter* FindParameter(std::string_view parameter) const;
  bool HasState(std::string_view state) const;
  // The state entered at start: the first one, or empty.
  std::string defaultState() const { return states.empty() ? std::string() : states.front(); }

  static const char* TypeName(ParameterType type);

  std::string name;
  std::vector<std::string> states;
  std::vector<Parameter> parameters;
  std::vector<Transition> transitions;
};

}  // namespace kerbside
