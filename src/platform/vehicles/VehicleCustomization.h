#pragma once
// The tuning operations on one vehicle, as the tuning panel and the garage use them, and the
// stats storage. Every setter checks its value: one out of range is refused with an error
// and changes nothing (returns false). What a setter sets reads back from the vehicle's
// `stats` (front axle values from its front wheels, rear from its rear ones).
//
// Stats are saved as one JSON value under "VehicleStats_<vehicle name>".

#include <string>

#include "platform/engine/Color.h"

namespace kerbside {

class VehicleController;

class VehicleCustomization {
 public:
  static bool SetFrontCambers(VehicleController& v, float degrees);
  static bool SetRearCambers(VehicleController& v, float degrees);
  static bool SetFrontSuspensionsDistances(VehicleController& v, float metres);
  static bool SetRearSuspensionsDistances(VehicleController& v, float metres);
  static bool SetFrontSuspensionsSpringForce(VehicleController& v, float newtonsPerMetre);
  static bool SetRearSuspensionsSpringForce(VehicleController& v, float newtonsPerMetre);
  static bool SetFrontSuspensionsSpringDamper(VehicleController& v, float damper);
  static bool SetRearSuspensionsSpringDamper(VehicleController& v, float damper);
  static bool SetFrontSuspensionsTargetPos(VehicleController& v, float target);
  static bool SetRearSuspensionsTargetPos(VehicleController& v, float target);
  static bool SetAllSuspensionsTargetPos(VehicleController& v, float target);
  static bool SetWheelOffset(VehicleController& v, float metres);
  static bool SetMaximumSpeed(VehicleController& v, float kmh);
  static bool SetMaximumTorque(VehicleController& v, float newtonMetres);
  static bool SetMaximumBrake(VehicleController& v, float newtonMetres);
  static bool SetSteeringSensitivity(VehicleController& v, float sensitivity);
  // 0 front-wheel, 1 rear-wheel, 2 all-wheel drive.
  static bool SetDrivetrainMode(VehicleController& v, int mode);
  static bool SetGearShiftingThreshold(VehicleController& v, float threshold);
  static bool SetClutchThreshold(VehicleController& v, float threshold);
  static bool SetCounterSteering(VehicleController& v, bool on);
  static bool SetNOS(VehicleController& v, bool on);
  static bool SetTurbo(VehicleController& v, bool on);
  static bool SetUseExhaustFlame(VehicleController& v, bool on);
  static bool SetRevLimiter(VehicleController& v, bool on);
  static bool SetClutchMargin(VehicleController& v, bool on);
  static bool SetESP(VehicleController& v, bool on);
  static bool SetABS(VehicleController& v, bool on);
  static bool SetTCS(VehicleController& v, bool on);
  static bool SetSH(VehicleController& v, bool on);
  static bool SetSHStrength(VehicleController& v, float strength);
  // Smoke colour of wheel smoke `index` (0 to 3).
  static bool SetSmokeColor(VehicleController& v, int index, const Color& color);
  static bool SetHeadlightsColor(VehicleController& v, const Color& color);
  // Keeps the wheel smoke / exhaust flame showing, to see a colour while tuning.
  static void SetPreviewSmoke(VehicleController& v, bool on);
  static void SetPreviewExhaustFlame(VehicleController& v, bool on);
  // Fits entry `index` of VehicleSettings::changeableWheels to every wheel.
  static bool ChangeWheels(VehicleController& v, int index);
  // While on, the vehicle holds still with its handbrake and ignores the driver; switching
  // off ends the previews.
  static void SetCustomizationMode(VehicleController& v, bool on);
  // Automatic gears, a global setting for every vehicle.
  static void SetTransmission(bool automatic);
  static void Repair(VehicleController& v);

  // The settings-store key of a vehicle's stats.
  static std::string StatsKey(const VehicleController& v);
  static bool SaveStats(VehicleController& v);
  // Restores saved stats. Nothing saved, or a damaged save, changes nothing (false; a
  // damaged one is reported).
  static bool LoadStats(VehicleController& v);
  // Takes the stats of a reference vehicle (the template the vehicle was made from).
  static void ResetStats(VehicleController& v, const VehicleController& reference);
  // Takes the stats of the selected entry of the scene's VehicleDemoList.
  static bool ResetStats(VehicleController& v);
};

}  // namespace kerbside
