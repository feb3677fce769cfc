/*
 * Looks the system up in the current engine on each call instead of caching it, so a replaced
 * engine gets its own.
 */
#include "platform/vehicles/VehicleSystem.h"

#include "platform/engine/Engine.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {

VehicleSystem& VehicleSystem::Get() {
  Engine& engine = Engine::Current();
  if (VehicleSystem* system = engine.FindSystem<VehicleSystem>()) return *system;
  return engine.AddSystem<VehicleSystem>();
}

}  // namespace kerbside
