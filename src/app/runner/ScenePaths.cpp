/*
 * Turns scene objects into printable paths and paths back into objects, and sends pointer actions
 * to what was found. PathOf and ObjectsAtPath are two halves of one rule: both skip objects
 * waiting to be destroyed, both count siblings of the same name from 1, and both read a number
 * from the last "#", so a change to one needs the same change in the other. ObjectAt narrows the
 * matches to one object, and Target adds the player's vehicle. Act then presses the widget or
 * trigger on an object and, if that fails, asks Unreachable for the reason. Problems with a step
 * are thrown as StepError.
 */
#include "app/runner/ScenePaths.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIHierarchy.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace runner {

namespace {

// Objects that a path can name: alive, not on their way out.
bool Live(const GameObject& go) { return !go.destroyRequested(); }

// `go` and the siblings it shares a parent with, in creation order.
template <class Visit>
void ForEachSibling(const GameObject& go, Visit visit) {
  // A root has no parent to list its siblings, so they are gathered from the engine's object list,
  // which can hold empty slots.
  if (Transform* parent = go.transform().parent()) {
    for (Transform* child : parent->children()) visit(child->gameObject());
    return;
  }
  for (const auto& root : Engine::Current().objects()) {
    if (root && !root->transform().parent()) visit(*root);
  }
}

// Where a name's "#N" starts, if it ends in "#" and digits.
size_t NumberStart(std::string_view name) {
  // "Cone#2" gives 4, while "Cone", "Cone#" and "Cone#2a" give npos.
  size_t hash = name.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == name.size()) return std::string_view::npos;
  for (char c : name.substr(hash + 1)) {
    if (c < '0' || c > '9') return std::string_view::npos;
  }
  return hash;
}

// A segment split into its name and the N of its "#N" (0: the segment names every one).
std::pair<std::string_view, int> SplitNumber(std::string_view segment) {
  size_t hash = NumberStart(segment);
  // The length counts the "#" too, so at most nine digits are read: 999999999 still fits an int. A
  // longer number is taken as part of the name.
  if (hash == std::string_view::npos || segment.size() - hash > 10) return {segment, 0};
  int number = 0;
  for (char c : segment.substr(hash + 1)) number = number * 10 + (c - '0');
  // Numbers count from 1, so "Cone#0" can only be a plain name.
  if (number == 0) return {segment, 0};
  return {segment.substr(0, hash), number};
}

// One segment of a printed path.
std::string Segment(const GameObject& go) {
  int same = 0;
  int index = 0;
  ForEachSibling(go, [&](const GameObject& sibling) {
    // Siblings on their way out are not counted, just as ObjectsAtPath leaves them out; otherwise
    // a printed number could lead to a different object.
    if (!Live(sibling) || sibling.name() != go.name()) return;
    ++same;
    if (&sibling == &go) index = same;
  });
  // A lone "Cone" prints as it is. A lone object really named "Cone#2" prints as "Cone#2#1", which
  // SplitNumber takes apart at the last "#" into the name "Cone#2" and the number 1.
  if (same <= 1 && NumberStart(go.name()) == std::string_view::npos) return go.name();
  // An object that is itself being destroyed is not counted and keeps index 0; it is printed with
  // 1, as there is no number 0.
  return fmt::format("{}#{}", go.name(), std::max(index, 1));
}

}  // namespace

std::string PathOf(const GameObject& go) {
  std::string path = Segment(go);
  for (Transform* t = go.transform().parent(); t; t = t->parent()) path = Segment(t->gameObject()) + "/" + path;
  return path;
}

std::vector<GameObject*> ObjectsAtPath(std::string_view path) {
  std::vector<std::string_view> segments;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    segments.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    // An empty path, a slash at either end and a double slash all produce an empty segment and are
    // refused here.
    if (segments.back().empty()) throw StepError(fmt::format("bad object path \"{}\"", Cut(path)));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Keeps, of `candidates`, those the segment names: every one of its name, or the Nth.
  auto pick = [](const std::vector<GameObject*>& candidates, std::string_view segment) {
    auto [name, number] = SplitNumber(segment);
    std::vector<GameObject*> picked;
    int seen = 0;
    for (GameObject* go : candidates) {
      if (go->name() != name) continue;
      // With no number each object of the name is taken and seen is not advanced; "Cone#2" takes
      // the one at which seen reaches 2.
      if (number == 0 || ++seen == number) picked.push_back(go);
    }
    return picked;
  };

  std::vector<GameObject*> roots;
  for (const auto& go : Engine::Current().objects()) {
    if (go && Live(*go) && !go->transform().parent()) roots.push_back(go.get());
  }
  std::vector<GameObject*> found = pick(roots, segments.front());
  for (size_t i = 1; i < segments.size(); ++i) {
    std::vector<GameObject*> next;
    // The number is applied under each parent separately: with two objects "Lane", the path
    // "Lane/Cone#2" finds the second cone of each, while "Lane#1/Cone#2" finds one object at most.
    for (GameObject* parent : found) {
      std::vector<GameObject*> children;
      for (Transform* child : parent->transform().children()) {
        if (Live(child->gameObject())) children.push_back(&child->gameObject());
      }
      for (GameObject* go : pick(children, segments[i])) next.push_back(go);
    }
    found = std::move(next);
  }
  return found;
}

GameObject& ObjectAt(std::string_view path) {
  std::vector<GameObject*> found = ObjectsAtPath(path);
  if (found.empty()) throw StepError(fmt::format("no object \"{}\"", Cut(path)));
  // Several objects may match a path without numbers, so an active one is preferred, even if an
  // inactive one comes first.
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

// The word "player" is taken before any path is searched. A root object of that name can still be
// reached as "player#1".
GameObject& Target(const std::string& name) {
  if (name == "player") return PlayerVehicle().gameObject();
  return ObjectAt(name);
}

// Explains a failure that has already happened; it decides nothing itself. The checks run from the
// object outwards to its canvas and groups, and the first that applies is returned, so their order
// settles which reason is given when several hold. The last line covers what none of them
// explains.
std::string Unreachable(const GameObject& go, const Selectable* widget, const Behaviour& receiver,
                        PointerAction action) {
  if (!go.activeInHierarchy()) return "the object is inactive";
  if (!receiver.enabled()) return receiver.TypeName() + " is disabled";
  if (action == PointerAction::Up && widget && !widget->isPressed()) return "it is not pressed";
  if (widget && !widget->interactable) return "it is not interactable";
  if (!UIHierarchy::CanvasesEnabled(go)) return "its canvas is disabled";
  UIHierarchy::GroupState groups = UIHierarchy::Groups(go);
  // A locked group matters to a widget alone; a plain trigger is held back by a group just when
  // that group lets pointers through.
  if (widget && !groups.interactable) return "a canvas group above it is locked";
  if (!groups.blocksRaycasts) return "a canvas group above it lets pointers through";
  return "a pointer cannot reach it";
}

// Clicks, presses or releases the button (or else the pointer trigger) on `go`
// as a player would, and says whether it reached it.
json Act(GameObject& go, PointerAction action, json answer) {
  auto* widget = go.GetComponent<Selectable>();
  auto* trigger = go.GetComponent<EventTrigger>();
  if (!widget && !trigger) throw StepError(fmt::format("\"{}\" has no button or pointer trigger", PathOf(go)));
  bool reached = false;
  // If the object has both, the widget alone gets the action; the trigger is not called as well.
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
  // Not being reached is a result and not an error: the script gets "reached": false with the
  // reason and carries on.
  if (!reached) {
    const Behaviour& receiver = widget ? static_cast<const Behaviour&>(*widget) : *trigger;
    answer["why"] = Unreachable(go, widget, receiver, action);
  }
  return answer;
}

}  // namespace runner
}  // namespace kerbside
