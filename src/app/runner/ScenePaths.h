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

// The objects at a path of names from a scene root, in creation order; empty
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
