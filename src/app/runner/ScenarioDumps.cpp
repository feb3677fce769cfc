// The dump step: preferences, the log, the open scenes, one object, finding
// objects by component type, and what a player sees on screen: the texts shown
// and the buttons that can be pressed now.

#include <vector>

#include "app/ScenarioRunner.h"
#include "app/runner/ScenePaths.h"
#include "app/runner/StepFields.h"
#include "content/AutopilotDriver.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kerbside {

using namespace runner;

// "object" and "find" are dispatched before step.Finish() because they have further fields to read
// ("object" and "type") and finish the step themselves. The remaining dumps take nothing but
// "what", so the step is finished here once for all of them; a new dump with fields of its own
// belongs above that call.
json ScenarioRunner::Dump(StepFields& step) {
  const std::string what = step.String("what");
  if (what == "object") return DumpObject(step);
  if (what == "find") return DumpFind(step);
  step.Finish();
  if (what == "texts") return DumpTexts();
  if (what == "buttons") return DumpButtons();
  if (what == "prefs") {
    SettingsStore* store = SettingsStore::Current();
    if (!store) throw StepError("the game has no settings store");
    json prefs = json::object();
    for (const auto& [key, value] : store->Entries()) prefs[key] = ToJson(value);
    return {{"prefs", prefs}};
  }
  if (what == "log") {
    // Reading the lines and then moving logMark_ makes each log dump continue where the one before
    // it stopped: a second dump with nothing logged in between gives an empty list.
    std::vector<std::string> lines = Debug::TextsSince(logMark_);
    logMark_ = Debug::Mark();
    return {{"log", lines}};
  }
  if (what == "scene") {
    json open = json::array();
    json names = json::array();
    for (Scene* scene : SceneManager::OpenScenes()) {
      open.push_back(scene->buildIndex());
      names.push_back(scene->name());
    }
    return {{"scene",
             {{"open", open},
              {"names", names},
              {"timeScale", Time::timeScale},
              {"time", Time::time},
              {"frameCount", Time::frameCount},
              {"autopilot", AutopilotDriver::State()}}}};
  }
  throw StepError(fmt::format("unknown dump \"{}\" (known: prefs, log, scene, object, find, texts, buttons)", Cut(what)));
}

json ScenarioRunner::DumpObject(StepFields& step) {
  GameObject& go = Target(step.String("object"));
  step.Finish();
  json components = json::array();
  for (const auto& c : go.components()) {
    json state = c->Inspect();
    // A state that is an object keeps its fields beside "type"; anything else, such as a list or
    // null, is wrapped as {"state": ...}, since a list cannot take a "type" key. The type name is
    // written last and replaces a field of that name in the state.
    json entry = state.is_object() ? state : json{{"state", state}};
    entry["type"] = c->TypeName();
    components.push_back(std::move(entry));
  }
  const Transform& t = go.transform();
  return {{"object",
           {{"path", PathOf(go)},
            {"activeSelf", go.activeSelf()},
            {"activeInHierarchy", go.activeInHierarchy()},
            {"position", ToJson(t.position())},
            {"yaw", t.eulerAngles().y},
            {"components", components}}}};
}

json ScenarioRunner::DumpFind(StepFields& step) {
  const std::string type = step.String("type");
  step.Finish();
  // An unknown type is an error, while a known type that no object carries gives an empty list, so
  // a script can tell a misspelling from an absence.
  if (!BindingTable::HasType(type)) throw StepError(fmt::format("unknown type \"{}\"", Cut(type)));
  json paths = json::array();
  const GameObject* last = nullptr;
  for (Component* c : engine_.FindComponentsByTypeName(type, true)) {
    // An object with several components of the type is listed once if they come one after another:
    // A, A, B gives A, B. The comparison is with the last listed object alone, so it relies on
    // that grouping.
    if (c->destroyRequested() || &c->gameObject() == last) continue;
    last = &c->gameObject();
    paths.push_back(PathOf(*last));
  }
  return {{"find", paths}};
}

json ScenarioRunner::DumpTexts() {
  json texts = json::array();
  for (const auto& go : engine_.objects()) {
    // The object list can hold empty slots and objects waiting to be destroyed, so both are passed
    // over before anything is read from them.
    if (!go || go->destroyRequested() || !go->activeInHierarchy()) continue;
    for (Text* text : go->GetComponents<Text>()) {
      if (text->IsShown()) texts.push_back({{"path", PathOf(*go)}, {"text", text->text}});
    }
  }
  return {{"texts", texts}};
}

json ScenarioRunner::DumpButtons() {
  json buttons = json::array();
  for (const auto& go : engine_.objects()) {
    if (!go || go->destroyRequested() || !go->activeInHierarchy()) continue;
    Button* button = go->GetComponent<Button>();
    // A button counts when a pointer could reach it now, so one that is visible but blocked is
    // left out.
    if (!button || !button->IsPointerReachable()) continue;
    // The label a player reads on it: its first shown text.
    std::string label;
    // Searching stops at the first shown text. A button without one, such as a bare icon, is still
    // listed, with an empty label.
    for (Text* text : go->GetComponentsInChildren<Text>()) {
      if (text->IsShown()) {
        label = text->text;
        break;
      }
    }
    buttons.push_back({{"path", PathOf(*go)}, {"label", label}});
  }
  return {{"buttons", buttons}};
}

}  // namespace kerbside
