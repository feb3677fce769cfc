// The type step: a player's typing into an input field.

#include "app/ScenarioRunner.h"
#include "app/runner/ScenePaths.h"
#include "app/runner/StepFields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/InputField.h"

namespace kerbside {

using namespace runner;

json ScenarioRunner::Type(StepFields& step) {
  GameObject& go = ObjectAt(step.String("object"));
  const std::string text = step.String("text");
  step.Finish();
  auto* field = go.GetComponent<InputField>();
  if (!field) throw StepError(fmt::format("\"{}\" has no input field", PathOf(go)));
  json answer = {{"ok", "type"}, {"object", PathOf(go)}};
  // Typing over the field and leaving it: the change hook when the text changes, then end-edit.
  const bool reached = field->EnterText(text);
  answer["text"] = field->text();
  answer["reached"] = reached;
  if (!reached) answer["why"] = Unreachable(go, field, *field, PointerAction::Click);
  return answer;
}

}  // namespace kerbside
