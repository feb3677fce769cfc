#pragma once
// The driving package's part in the running engine: it holds the global settings and the
// registered player vehicle and camera, so a new engine (a test, a restart) starts clean.

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {

class ChaseCamera;
class VehicleController;

class VehicleSystem : public EngineSystem {
 public:
  // The system of the running engine, added to it when missing.
  static VehicleSystem& Get();

  VehicleSettings settings;
  Ref<VehicleController> playerVehicle;
  Ref<ChaseCamera> playerCamera;
};

}  // namespace kerbside
