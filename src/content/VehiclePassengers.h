#pragma once
// Gives a vehicle template what passenger stops use: its passenger paths (in from the kerb
// through the right-hand door, and out again), a door with an "Open" and "Close" animator
// (the first animator in the vehicle), a fixed camera beside the door, fire objects, and
// the passengers seated in it from the start of a level.

#include "content/ContentData.h"

namespace kerbside {

class GameObject;
class Scene;

class VehiclePassengers {
 public:
  static void Add(Scene& scene, GameObject& car, const VehicleEntry& entry);
};

}  // namespace kerbside
