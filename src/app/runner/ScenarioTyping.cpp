// The type step: a player typing into an input field and leaving it.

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
  InputField* field = go.GetComponent<InputField>();
  if (!field) throw StepError(fmt::format("\"{}\" has no input field", go.Path()));
  json answer = {{"ok", "type"}, {"object", go.Path()}};
  const bool reached = field->EnterText(text);
  answer["reached"] = reached;
  if (!reached) answer["why"] = Unreachable(go, field, *field, PointerAction::Click);
  answer["text"] = field->text();  // as kept, after the field's character limit
  return answer;
}

}  // namespace kerbside
