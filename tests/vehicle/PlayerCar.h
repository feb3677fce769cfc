#pragma once
// A player's car on flat ground for the driving-control tests: a 1200 kg four-wheeled
// vehicle on a wide flat box.

#include <string>

#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleScene.h"

namespace kerbside {

// Flat ground whose top is at y = 0 and the car on it, facing +z. Call inside
// TestWorld::Build; register it as the player vehicle once it is built.
inline VehicleController& MakePlayerCar(const std::string& name = "PlayerCar") {
  MakeGround();
  return MakeCar(name);
}

}  // namespace kerbside
