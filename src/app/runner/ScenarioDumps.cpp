// The dump step: preferences, the log, the open scenes, one object, and finding
// objects by component type.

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

namespace kerbside {

using namespace runner;

json ScenarioRunner::Dump(StepFields& step) {
  const std::string what = step.String("what");
  if (what == "object") return DumpObject(step);
  if (what == "find") return DumpFind(step);
  step.Finish();
  if (what == "prefs") {
    SettingsStore* store = SettingsStore::Current();
    if (!store) throw StepError("the game has no settings store");
    json prefs = json::object();
    for (const auto& [key, value] : store->Entries()) prefs[key] = ToJson(value);
    return {{"prefs", prefs}};
  }
  if (what == "log") {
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
  throw StepError(fmt::format("unknown dump \"{}\" (known: prefs, log, scene, object, find)", Cut(what)));
}

json ScenarioRunner::DumpObject(StepFields& step) {
  GameObject& go = Target(step.String("object"));
  step.Finish();
  json components = json::array();
  for (const auto& c : go.components()) {
    json state = c->Inspect();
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
  if (!BindingTable::HasType(type)) throw StepError(fmt::format("unknown type \"{}\"", Cut(type)));
  json paths = json::array();
  const GameObject* last = nullptr;
  for (Component* c : engine_.FindComponentsByTypeName(type, true)) {
    if (c->destroyRequested() || &c->gameObject() == last) continue;
    last = &c->gameObject();
    paths.push_back(PathOf(*last));
  }
  return {{"find", paths}};
}

}  // namespace kerbside
