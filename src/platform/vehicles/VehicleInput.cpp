/*
 * Zeroes the driver's five inputs together and adds them, as stored and not clamped, to the base
 * component's inspection JSON.
 */
#include "platform/vehicles/VehicleInput.h"

#include <nlohmann/json.hpp>

namespace kerbside {

void VehicleInput::Clear() { throttle = brake = steer = handbrake = boost = 0.0f; }

nlohmann::json VehicleInput::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["throttle"] = throttle;
  j["brake"] = brake;
  j["steer"] = steer;
  j["handbrake"] = handbrake;
  j["boost"] = boost;
  return j;
}

}  // namespace kerbside
