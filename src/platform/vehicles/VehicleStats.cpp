/*
 * Checks a vehicle's tuning values and converts them to and from JSON. Writing puts out the full
 * set, with each axle as a nested object; reading replaces only the values whose keys are present.
 * Reading does not test ranges, so a caller has to run Check on the result before relying on it. A
 * new stat needs a line in both conversions and, if it has limits, in Check.
 */
#include "platform/vehicles/VehicleStats.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace kerbside {
namespace {

bool Finite(float v) { return std::isfinite(v); }

// The axle name goes in front of the message, as in "front camber must be between -45 and 45
// degrees", so one set of limits serves both axles.
std::optional<std::string> CheckAxle(const AxleSetup& a, const char* axle) {
  const std::string prefix = std::string(axle) + " ";
  if (!Finite(a.camber) || std::abs(a.camber) > 45.0f) return prefix + "camber must be between -45 and 45 degrees";
  if (!Finite(a.suspensionDistance) || a.suspensionDistance < 0.01f || a.suspensionDistance > 2.0f) {
    return prefix + "suspension distance must be between 0.01 and 2 m";
  }
  if (!Finite(a.springForce) || a.springForce <= 0.0f) return prefix + "spring force must be above 0";
  if (!Finite(a.springDamper) || a.springDamper < 0.0f) return prefix + "spring damper must not be negative";
  if (!Finite(a.targetPosition) || a.targetPosition < 0.0f || a.targetPosition > 1.0f) {
    return prefix + "suspension target position must be between 0 and 1";
  }
  return std::nullopt;
}

// A missing key leaves the value as it was, so the caller's object supplies the defaults. A key
// holding the wrong type makes get throw.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end()) out = it->get<T>();
}

}  // namespace

// Returns the message for the first value that fails, front axle before rear, or nullopt when all
// pass. Later faults show up only once the earlier ones are corrected.
std::optional<std::string> VehicleStats::Check() const {
  if (auto e = CheckAxle(front, "front")) return e;
  if (auto e = CheckAxle(rear, "rear")) return e;
  if (!Finite(wheelOffset) || std::abs(wheelOffset) > 1.0f) return "wheel offset must be between -1 and 1 m";
  if (!Finite(maxSpeed) || maxSpeed <= 0.0f) return "maximum speed must be above 0";
  if (!Finite(maxEngineTorque) || maxEngineTorque < 0.0f) return "maximum engine torque must not be negative";
  if (!Finite(maxBrakeTorque) || maxBrakeTorque < 0.0f) return "maximum brake torque must not be negative";
  if (!Finite(steeringSensitivity) || steeringSensitivity < 0.0f) return "steering sensitivity must not be negative";
  // Tested as a number because the reader casts a stored integer to the enum without looking at
  // its range.
  const int drive = static_cast<int>(wheelDrive);
  if (drive < 0 || drive > 2) return "drivetrain mode must be 0, 1 or 2";
  if (!Finite(gearShiftingThreshold) || gearShiftingThreshold <= 0.0f || gearShiftingThreshold > 1.0f) {
    return "gear shifting threshold must be above 0 and at most 1";
  }
  // Both ends are excluded here, whereas the gear shifting threshold above may be exactly 1 and
  // the assist strength below may be 0 or 1.
  if (!Finite(clutchThreshold) || clutchThreshold <= 0.0f || clutchThreshold >= 1.0f) {
    return "clutch threshold must be between 0 and 1";
  }
  if (!Finite(steeringHelperStrength) || steeringHelperStrength < 0.0f || steeringHelperStrength > 1.0f) {
    return "steering assist strength must be between 0 and 1";
  }
  // Accepts -1 as well as list positions. The length of the wheels list is not consulted, so
  // passing this test does not prove that the entry exists.
  if (wheelsIndex < -1) return "wheels index must be -1 or an entry of the wheels list";
  return std::nullopt;
}

void to_json(nlohmann::json& j, const AxleSetup& a) {
  j = {{"camber", a.camber},
       {"suspensionDistance", a.suspensionDistance},
       {"springForce", a.springForce},
       {"springDamper", a.springDamper},
       {"targetPosition", a.targetPosition}};
}

void from_json(const nlohmann::json& j, AxleSetup& a) {
  Read(j, "camber", a.camber);
  Read(j, "suspensionDistance", a.suspensionDistance);
  Read(j, "springForce", a.springForce);
  Read(j, "springDamper", a.springDamper);
  Read(j, "targetPosition", a.targetPosition);
}

// The key names must match those in from_json exactly: a misspelt one is not reported on reading,
// and the value simply keeps what it had.
void to_json(nlohmann::json& j, const VehicleStats& s) {
  j = {{"front", s.front},
       {"rear", s.rear},
       {"wheelOffset", s.wheelOffset},
       {"maxSpeed", s.maxSpeed},
       {"maxEngineTorque", s.maxEngineTorque},
       {"maxBrakeTorque", s.maxBrakeTorque},
       {"steeringSensitivity", s.steeringSensitivity},
       {"wheelDrive", static_cast<int>(s.wheelDrive)},
       {"gearShiftingThreshold", s.gearShiftingThreshold},
       {"clutchThreshold", s.clutchThreshold},
       {"useCounterSteering", s.useCounterSteering},
       {"useNOS", s.useNOS},
       {"useTurbo", s.useTurbo},
       {"useExhaustFlame", s.useExhaustFlame},
       {"useRevLimiter", s.useRevLimiter},
       {"useClutchMargin", s.useClutchMargin},
       {"useESP", s.useESP},
       {"useABS", s.useABS},
       {"useTCS", s.useTCS},
       {"useSteeringHelper", s.useSteeringHelper},
       {"steeringHelperStrength", s.steeringHelperStrength},
       {"wheelSmokeColors", s.wheelSmokeColors},
       {"headlightColor", s.headlightColor},
       {"wheelsIndex", s.wheelsIndex}};
}

// Values are written into the target one by one, so a wrong type halfway throws with the earlier
// ones already replaced. A caller that needs all or nothing should read into a copy and assign it
// once reading and Check have both succeeded.
void from_json(const nlohmann::json& j, VehicleStats& s) {
  // In this library find on a non-object returns end, so without this test a save holding a number
  // or an array would look like one with every key missing and pass silently. Throwing the
  // library's own exception type lets callers handle it like other type errors.
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "stats must be an object", &j);
  Read(j, "front", s.front);
  Read(j, "rear", s.rear);
  Read(j, "wheelOffset", s.wheelOffset);
  Read(j, "maxSpeed", s.maxSpeed);
  Read(j, "maxEngineTorque", s.maxEngineTorque);
  Read(j, "maxBrakeTorque", s.maxBrakeTorque);
  Read(j, "steeringSensitivity", s.steeringSensitivity);
  // Stored as an integer, so it is read as one and cast instead of going through Read.
  if (auto it = j.find("wheelDrive"); it != j.end()) s.wheelDrive = static_cast<WheelDrive>(it->get<int>());
  Read(j, "gearShiftingThreshold", s.gearShiftingThreshold);
  Read(j, "clutchThreshold", s.clutchThreshold);
  Read(j, "useCounterSteering", s.useCounterSteering);
  Read(j, "useNOS", s.useNOS);
  Read(j, "useTurbo", s.useTurbo);
  Read(j, "useExhaustFlame", s.useExhaustFlame);
  Read(j, "useRevLimiter", s.useRevLimiter);
  Read(j, "useClutchMargin", s.useClutchMargin);
  Read(j, "useESP", s.useESP);
  Read(j, "useABS", s.useABS);
  Read(j, "useTCS", s.useTCS);
  Read(j, "useSteeringHelper", s.useSteeringHelper);
  Read(j, "steeringHelperStrength", s.steeringHelperStrength);
  Read(j, "wheelSmokeColors", s.wheelSmokeColors);
  Read(j, "headlightColor", s.headlightColor);
  Read(j, "wheelsIndex", s.wheelsIndex);
}

}  // namespace kerbside
