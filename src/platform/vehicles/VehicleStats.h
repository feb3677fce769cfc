#pragma once
// The tunable values of a vehicle that the tuning panel changes and the stats storage saves:
// per axle suspension and camber, engine and brake limits, gearbox thresholds, the driving
// aids, colours and the fitted wheels. Saved and loaded as one JSON value.

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Color.h"

namespace kerbside {

// Which wheels the engine drives.
enum class WheelDrive { FWD = 0, RWD = 1, AWD = 2 };

struct AxleSetup {
  float camber = 0.0f;               // degrees the wheel tops lean inwards (visual)
  float suspensionDistance = 0.2f;   // m of travel
  float springForce = 35000.0f;      // N/m per wheel
  float springDamper = 3500.0f;      // N·s/m per wheel
  float targetPosition = 0.5f;       // 0 rides high, 1 rides low; 0.5 at the travel's middle

  bool operator==(const AxleSetup&) const = default;
};

struct VehicleStats {
  AxleSetup front, rear;
  float wheelOffset = 0.0f;             // m each wheel sits further out than built
  float maxSpeed = 220.0f;              // km/h
  float maxEngineTorque = 300.0f;       // N·m
  float maxBrakeTorque = 2000.0f;       // N·m per wheel
  float steeringSensitivity = 1.0f;     // how fast the wheels follow the steering input
  WheelDrive wheelDrive = WheelDrive::RWD;
  float gearShiftingThreshold = 0.85f;  // share of a gear's top speed at which it shifts up
  float clutchThreshold = 0.25f;        // share of the engine's range the clutch slips below
  bool useCounterSteering = true;
  bool useNOS = false;
  bool useTurbo = false;
  bool useExhaustFlame = false;
  bool useRevLimiter = true;
  bool useClutchMargin = false;
  bool useESP = true;
  bool useABS = true;
  bool useTCS = true;
  bool useSteeringHelper = true;
  float steeringHelperStrength = 0.1f;  // 0 to 1
  std::array<Color, 4> wheelSmokeColors{Color::White(), Color::White(), Color::White(), Color::White()};
  Color headlightColor = Color::White();
  int wheelsIndex = -1;                 // entry of the exchangeable wheels list; -1 as built

  // An error text when a value is out of its range, else nothing.
  std::optional<std::string> Check() const;
  bool operator==(const VehicleStats&) const = default;
};

void to_json(nlohmann::json& j, const AxleSetup& a);
void from_json(const nlohmann::json& j, AxleSetup& a);
void to_json(nlohmann::json& j, const VehicleStats& s);
// Reads the values present in `j`; absent ones keep what `s` holds.
void from_json(const nlohmann::json& j, VehicleStats& s);

}  // namespace kerbside
