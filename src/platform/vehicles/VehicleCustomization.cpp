/*
 * Edits a vehicle's tuning stats and looks, and saves, loads or resets them. Tuned values go
 * through Change, which commits an edit only after a range check; colours and the wheel index are
 * written directly after at most an index check. Nothing here pushes values to the physics:
 * VehicleController reads its stats anew in each physics step, so an accepted change acts from the
 * next one. Preview and customization flags live on the controller, outside the stats, and are
 * therefore not saved.
 */
#include "platform/vehicles/VehicleCustomization.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneQueries.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleDemoList.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {
namespace {

// Changes a copy of the stats and keeps it only when every value stays in range.
bool Change(VehicleController& v, const char* what, const std::function<void(VehicleStats&)>& change) {
  // Check looks at the whole set, not just the edited value, so a setter is also refused while
  // some other value is out of range. The vehicle's own stats stay untouched until the check has
  // passed.
  VehicleStats next = v.stats;
  change(next);
  if (auto error = next.Check()) {
    Debug::LogError(std::string(what) + " on '" + v.gameObject().name() + "' refused: " + *error);
    return false;
  }
  v.stats = next;
  return true;
}

}  // namespace

bool VehicleCustomization::SetFrontCambers(VehicleController& v, float degrees) {
  // Camber only leans the wheel models, which Update places each frame; the drive and grip
  // calculation does not use it.
  return Change(v, "SetFrontCambers", [&](VehicleStats& s) { s.front.camber = degrees; });
}
bool VehicleCustomization::SetRearCambers(VehicleController& v, float degrees) {
  return Change(v, "SetRearCambers", [&](VehicleStats& s) { s.rear.camber = degrees; });
}
bool VehicleCustomization::SetFrontSuspensionsDistances(VehicleController& v, float metres) {
  // Drive passes the axle's setup to the chassis in every step, so suspension changes need no
  // rebuild of the Bullet vehicle.
  return Change(v, "SetFrontSuspensionsDistances", [&](VehicleStats& s) { s.front.suspensionDistance = metres; });
}
bool VehicleCustomization::SetRearSuspensionsDistances(VehicleController& v, float metres) {
  return Change(v, "SetRearSuspensionsDistances", [&](VehicleStats& s) { s.rear.suspensionDistance = metres; });
}
bool VehicleCustomization::SetFrontSuspensionsSpringForce(VehicleController& v, float force) {
  return Change(v, "SetFrontSuspensionsSpringForce", [&](VehicleStats& s) { s.front.springForce = force; });
}
bool VehicleCustomization::SetRearSuspensionsSpringForce(VehicleController& v, float force) {
  return Change(v, "SetRearSuspensionsSpringForce", [&](VehicleStats& s) { s.rear.springForce = force; });
}
bool VehicleCustomization::SetFrontSuspensionsSpringDamper(VehicleController& v, float damper) {
  return Change(v, "SetFrontSuspensionsSpringDamper", [&](VehicleStats& s) { s.front.springDamper = damper; });
}
bool VehicleCustomization::SetRearSuspensionsSpringDamper(VehicleController& v, float damper) {
  return Change(v, "SetRearSuspensionsSpringDamper", [&](VehicleStats& s) { s.rear.springDamper = damper; });
}
bool VehicleCustomization::SetFrontSuspensionsTargetPos(VehicleController& v, float target) {
  return Change(v, "SetFrontSuspensionsTargetPos", [&](VehicleStats& s) { s.front.targetPosition = target; });
}
bool VehicleCustomization::SetRearSuspensionsTargetPos(VehicleController& v, float target) {
  return Change(v, "SetRearSuspensionsTargetPos", [&](VehicleStats& s) { s.rear.targetPosition = target; });
}
bool VehicleCustomization::SetAllSuspensionsTargetPos(VehicleController& v, float target) {
  // Both axles change in one edit, so a refusal leaves neither of them moved.
  return Change(v, "SetAllSuspensionsTargetPos", [&](VehicleStats& s) {
    s.front.targetPosition = target;
    s.rear.targetPosition = target;
  });
}
bool VehicleCustomization::SetWheelOffset(VehicleController& v, float metres) {
  return Change(v, "SetWheelOffset", [&](VehicleStats& s) { s.wheelOffset = metres; });
}
bool VehicleCustomization::SetMaximumSpeed(VehicleController& v, float kmh) {
  // The top speed of each gear is a share of this value, so the whole gearbox stretches with it: a
  // gear with share 0.5 goes from 80 to 100 km/h when the maximum rises from 160 to 200.
  return Change(v, "SetMaximumSpeed", [&](VehicleStats& s) { s.maxSpeed = kmh; });
}
bool VehicleCustomization::SetMaximumTorque(VehicleController& v, float newtonMetres) {
  // This is torque at the engine; the drive ratio and the gear multiply it before it is split
  // between the driven wheels.
  return Change(v, "SetMaximumTorque", [&](VehicleStats& s) { s.maxEngineTorque = newtonMetres; });
}
bool VehicleCustomization::SetMaximumBrake(VehicleController& v, float newtonMetres) {
  // Grip caps what the brakes can do: 3000 N·m on a 0.35 m wheel asks for about 8571 N, but at
  // grip 1.2 a wheel carrying 3311 N passes on only about 3973 N. The handbrake scales with this
  // value too.
  return Change(v, "SetMaximumBrake", [&](VehicleStats& s) { s.maxBrakeTorque = newtonMetres; });
}
bool VehicleCustomization::SetSteeringSensitivity(VehicleController& v, float sensitivity) {
  // Sensitivity scales how fast the wheels turn, not how far: 2 makes 150 degrees per second into
  // 300.
  return Change(v, "SetSteeringSensitivity", [&](VehicleStats& s) { s.steeringSensitivity = sensitivity; });
}
bool VehicleCustomization::SetDrivetrainMode(VehicleController& v, int mode) {
  // Checked before the cast, so that no number outside the known modes becomes a WheelDrive.
  if (mode < 0 || mode > 2) {
    Debug::LogError("SetDrivetrainMode on '" + v.gameObject().name() + "' refused: the mode must be 0, 1 or 2, got " +
                    std::to_string(mode));
    return false;
  }
  return Change(v, "SetDrivetrainMode", [&](VehicleStats& s) { s.wheelDrive = static_cast<WheelDrive>(mode); });
}
bool VehicleCustomization::SetGearShiftingThreshold(VehicleController& v, float threshold) {
  return Change(v, "SetGearShiftingThreshold", [&](VehicleStats& s) { s.gearShiftingThreshold = threshold; });
}
bool VehicleCustomization::SetClutchThreshold(VehicleController& v, float threshold) {
  return Change(v, "SetClutchThreshold", [&](VehicleStats& s) { s.clutchThreshold = threshold; });
}
bool VehicleCustomization::SetCounterSteering(VehicleController& v, bool on) {
  return Change(v, "SetCounterSteering", [&](VehicleStats& s) { s.useCounterSteering = on; });
}
bool VehicleCustomization::SetNOS(VehicleController& v, bool on) {
  // The nitrous level belongs to the controller, so switching this off and on does not refill the
  // tank.
  return Change(v, "SetNOS", [&](VehicleStats& s) { s.useNOS = on; });
}
bool VehicleCustomization::SetTurbo(VehicleController& v, bool on) {
  // Adds 15 % torque once the engine is above 40 % of its range in the gear.
  return Change(v, "SetTurbo", [&](VehicleStats& s) { s.useTurbo = on; });
}
bool VehicleCustomization::SetUseExhaustFlame(VehicleController& v, bool on) {
  return Change(v, "SetUseExhaustFlame", [&](VehicleStats& s) { s.useExhaustFlame = on; });
}
bool VehicleCustomization::SetRevLimiter(VehicleController& v, bool on) {
  // Cuts all torque from 99 % of the gear's top speed, so a manual driver has to shift up to go on
  // accelerating.
  return Change(v, "SetRevLimiter", [&](VehicleStats& s) { s.useRevLimiter = on; });
}
bool VehicleCustomization::SetClutchMargin(VehicleController& v, bool on) {
  // Lengthens each shift by 0.15 s, from 0.2 s to 0.35 s with the default delay.
  return Change(v, "SetClutchMargin", [&](VehicleStats& s) { s.useClutchMargin = on; });
}
bool VehicleCustomization::SetESP(VehicleController& v, bool on) {
  return Change(v, "SetESP", [&](VehicleStats& s) { s.useESP = on; });
}
bool VehicleCustomization::SetABS(VehicleController& v, bool on) {
  // Halves the foot brake on a slipping wheel above 5 km/h; below that the wheels may lock, so the
  // car can come to a full stop.
  return Change(v, "SetABS", [&](VehicleStats& s) { s.useABS = on; });
}
bool VehicleCustomization::SetTCS(VehicleController& v, bool on) {
  return Change(v, "SetTCS", [&](VehicleStats& s) { s.useTCS = on; });
}
bool VehicleCustomization::SetSH(VehicleController& v, bool on) {
  return Change(v, "SetSH", [&](VehicleStats& s) { s.useSteeringHelper = on; });
}
bool VehicleCustomization::SetSHStrength(VehicleController& v, float strength) {
  // Has an effect only while SetSH is on; a strength of 0 switches the helper off as well.
  return Change(v, "SetSHStrength", [&](VehicleStats& s) { s.steeringHelperStrength = strength; });
}

bool VehicleCustomization::SetSmokeColor(VehicleController& v, int index, const Color& color) {
  // The index is checked against the array itself, because the write below would otherwise land
  // outside it.
  if (index < 0 || index >= static_cast<int>(v.stats.wheelSmokeColors.size())) {
    Debug::LogError("SetSmokeColor on '" + v.gameObject().name() + "' refused: no wheel smoke " + std::to_string(index) +
                    " (0 to 3)");
    return false;
  }
  v.stats.wheelSmokeColors[index] = color;
  return true;
}

bool VehicleCustomization::SetHeadlightsColor(VehicleController& v, const Color& color) {
  v.stats.headlightColor = color;
  return true;
}

void VehicleCustomization::SetPreviewSmoke(VehicleController& v, bool on) { v.previewSmoke_ = on; }

void VehicleCustomization::SetPreviewExhaustFlame(VehicleController& v, bool on) { v.previewExhaustFlame_ = on; }

bool VehicleCustomization::ChangeWheels(VehicleController& v, int index) {
  const std::vector<Prefab>& list = VehicleSettings::Current().changeableWheels;
  // All checks come before the old wheels are destroyed, so a refused call leaves the vehicle as
  // it was. An empty list entry is refused like a bad index.
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) {
    Debug::LogError("ChangeWheels on '" + v.gameObject().name() + "' refused: no wheels entry " + std::to_string(index) +
                    " (the list has " + std::to_string(list.size()) + ")");
    return false;
  }
  // Only models fitted by an earlier call are removed, and one that is already gone is skipped.
  for (const Ref<GameObject>& old : v.fittedWheels_) {
    if (GameObject* go = old.get()) Destroy(*go);
  }
  v.fittedWheels_.clear();
  for (VehicleWheel& w : v.wheels) {
    Transform* model = w.model.get();
    if (!model) continue;
    // The new wheel becomes a child of the existing model, which the chassis goes on moving, so it
    // turns and leans along. The physics radius stays the same.
    GameObject& fitted = Instantiate(list[index], model);
    fitted.transform().SetLocalPosition(Vec3::zero);
    fitted.transform().SetLocalRotation(Quat::identity);
    v.fittedWheels_.emplace_back(&fitted);
  }
  v.stats.wheelsIndex = index;
  return true;
}

void VehicleCustomization::SetCustomizationMode(VehicleController& v, bool on) {
  // While this is on, Drive ignores the driver and holds the handbrake.
  v.customizationMode_ = on;
  // Previews end with the mode, but entering it starts none.
  if (!on) {
    v.previewSmoke_ = false;
    v.previewExhaustFlame_ = false;
  }
}

// This is a shared setting: it changes the gearbox mode of every vehicle that reads
// VehicleSettings, and is not part of the saved stats.
void VehicleCustomization::SetTransmission(bool automatic) { VehicleSettings::Current().automaticGear = automatic; }

void VehicleCustomization::Repair(VehicleController& v) { v.Repair(); }

// Vehicles with the same StatsName share one saved entry, and renaming a vehicle leaves its old
// entry behind.
std::string VehicleCustomization::StatsKey(const VehicleController& v) { return "VehicleStats_" + v.StatsName(); }

bool VehicleCustomization::SaveStats(VehicleController& v) {
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    Debug::LogError("SaveStats: no settings store is open");
    return false;
  }
  store->SetString(StatsKey(v), nlohmann::json(v.stats).dump());
  return true;
}

bool VehicleCustomization::LoadStats(VehicleController& v) {
  SettingsStore* store = SettingsStore::Current();
  const std::string key = StatsKey(v);
  // Having nothing saved is a normal case, so it returns false without an error.
  if (!store || !store->HasKey(key)) return false;
  // Parsing fills a copy, so a text that fails halfway cannot leave the vehicle with mixed stats.
  VehicleStats loaded = v.stats;
  try {
    from_json(nlohmann::json::parse(store->GetString(key)), loaded);
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("LoadStats: the saved stats under '" + key + "' are damaged (" + e.what() + "); kept the current ones");
    return false;
  }
  if (auto error = loaded.Check()) {
    Debug::LogError("LoadStats: the saved stats under '" + key + "' are out of range (" + *error +
                    "); kept the current ones");
    return false;
  }
  v.stats = loaded;
  return true;
}

void VehicleCustomization::ResetStats(VehicleController& v, const VehicleController& reference) {
  // The copy takes over wheelsIndex too but fits no models; ChangeWheels does that.
  v.stats = reference.stats;
}

bool VehicleCustomization::ResetStats(VehicleController& v) {
  VehicleDemoList* demo = FindObjectOfType<VehicleDemoList>(true);
  VehicleController* reference = demo ? demo->Selected() : nullptr;
  // Without a demo list or a selection the stats stay as they are.
  if (!reference) {
    Debug::LogError("ResetStats on '" + v.gameObject().name() + "': no reference vehicle (a VehicleDemoList with a selected entry)");
    return false;
  }
  ResetStats(v, *reference);
  return true;
}

}  // namespace kerbside
