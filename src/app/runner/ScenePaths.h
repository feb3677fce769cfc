#pragma once
// Finding scene objects for the scenario steps: paths of names from a scene
// root, the player vehicle, and acting on a button or pointer trigger as a
// player's pointer would.

#include <string>
#include <string_view>
#include <vector>

#include "app/runner/StepFields.h"

namespace kerbside {

class Behaviour;
class GameObject;
class Selectable;
class VehicleController;

namespace runner {

// The path the runner prints for an object: the names from its scene root
// joined by "/", where a name that several siblings share (roots of the open
// scenes count as siblings) ends in "#N" for the Nth of them in creation order,
// counted from 1: "Levels/Level0/Elements/Cone#2/ConeBody". So every printed
// path names one object. A name that itself ends in "#" and digits always
// carries its number, so that it cannot be read as another's.
std::string PathOf(const GameObject& go);
// The objects at a path of names from a scene root, in creation order; a
// segment "Name#N" (N from 1) takes only the Nth sibling of that name. Empty
// segments are refused.
std::vector<GameObject*> ObjectsAtPath(std::string_view path);
// The object at a path: the first active one there, else the first inactive
// one.
GameObject& ObjectAt(std::string_view path);
VehicleController& PlayerVehicle();
// "player" names the active player vehicle; anything else is a path.
GameObject& Target(const std::string& name);

enum class PointerAction { Click, Down, Up };

// Why a player's pointer would not reach the button or trigger on `go`.
std::string Unreachable(const GameObject& go, const Selectable* widget, const Behaviour& receiver,
                        PointerAction action);
// Clicks, presses or releases the button (or else the pointer trigger) on `go`
// as a player would, and says whether it reached it.
json Act(GameObject& go, PointerAction action, json answer);

}  // namespace runner
}  // namespace kerbside
