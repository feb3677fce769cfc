#pragma once
// The player's vehicle templates, built from the vehicle catalogue data: each vehicle has a
// driving template (career, free roam) and a parking template (slower, for the parking
// modes). A template carries its rigid body, chassis, wheels, lamps, sounds and the
// collision reporter.

#include <vector>

#include "content/ContentData.h"
#include "platform/engine/Prefab.h"

namespace kerbside {

enum class VehiclePurpose { Driving, Parking };

class VehicleTemplates {
 public:
  // Builds one vehicle in `scene` (its root is returned, tagged "Player").
  static GameObject& Build(Scene& scene, const VehicleEntry& entry, VehiclePurpose purpose);
  // A template per catalogue entry, registered as "PlayerVehicles/<purpose>/<index>".
  static std::vector<Prefab> Templates(VehiclePurpose purpose);
  // Registers the audio clips the vehicles' lights and sounds use.
  static void RegisterClips();
};

}  // namespace kerbside
