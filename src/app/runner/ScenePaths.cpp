#include "app/runner/ScenePaths.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIHierarchy.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace runner {

std::vector<GameObject*> ObjectsAtPath(std::string_view path) {
  std::vector<std::string_view> names;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (names.back().empty()) throw StepError(fmt::format("bad object path \"{}\"", path));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::vector<GameObject*> found;
  for (const auto& go : Engine::Current().objects()) {
    if (go && !go->destroyRequested() && !go->transform().parent() && go->name() == names.front()) {
      found.push_back(go.get());
    }
  }
  for (size_t i = 1; i < names.size(); ++i) {
    std::vector<GameObject*> next;
    for (GameObject* parent : found) {
      for (Transform* child : parent->transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.destroyRequested() && go.name() == names[i]) next.push_back(&go);
      }
    }
    found = std::move(next);
  }
  return found;
}

GameObject& ObjectAt(std::string_view path) {
  std::vector<GameObject*> found = ObjectsAtPath(path);
  if (found.empty()) throw StepError(fmt::format("no object \"{}\"", path));
  for (GameObject* go : found) {
    if (go->activeInHierarchy()) return *go;
  }
  return *found.front();
}

VehicleController& PlayerVehicle() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) throw StepError("there is no player vehicle");
  return *vehicle;
}

GameObject& Target(const std::string& name) {
  if (name == "player") return PlayerVehicle().gameObject();
  return ObjectAt(name);
}

std::string Unreachable(const GameObject& go, const Selectable* widget, const Behaviour& receiver,
                        PointerAction action) {
  if (!go.activeInHierarchy()) return "the object is inactive";
  if (!receiver.enabled()) return receiver.TypeName() + " is disabled";
  if (action == PointerAction::Up && widget && !widget->isPressed()) return "it is not pressed";
  if (widget && !widget->interactable) return "it is not interactable";
  if (!UIHierarchy::CanvasesEnabled(go)) return "its canvas is disabled";
  UIHierarchy::GroupState groups = UIHierarchy::Groups(go);
  if (widget && !groups.interactable) return "a canvas group above it is locked";
  if (!groups.blocksRaycasts) return "a canvas group above it lets pointers through";
  return "a pointer cannot reach it";
}

// Clicks, presses or releases the button (or else the pointer trigger) on `go`
// as a player would, and says whether it reached it.
json Act(GameObject& go, PointerAction action, json answer) {
  auto* widget = go.GetComponent<Selectable>();
  auto* trigger = go.GetComponent<EventTrigger>();
  if (!widget && !trigger) throw StepError(fmt::format("\"{}\" has no button or pointer trigger", go.Path()));
  bool reached = false;
  if (widget) {
    reached = action == PointerAction::Click  ? widget->Click()
              : action == PointerAction::Down ? widget->PointerDown()
                                              : widget->PointerUp();
  } else {
    reached = action == PointerAction::Click  ? trigger->Click()
              : action == PointerAction::Down ? trigger->PointerDown()
                                              : trigger->PointerUp();
  }
  answer["reached"] = reached;
  if (!reached) {
    const Behaviour& receiver = widget ? static_cast<const Behaviour&>(*widget) : *trigger;
    answer["why"] = Unreachable(go, widget, receiver, action);
  }
  return answer;
}

}  // namespace runner
}  // namespace kerbside
