/*
 * Stores each vehicle's modification choices and unlocks as separate preference entries, with the
 * vehicle number and kind written into the key. The key builders are shared by the matching
 * getters and setters, so both sides reach the same entry. Selections go straight to the
 * preference store, while flags and money pass through PlayerPrefsManager. FirstTimeUnlock uses
 * the unlock setter to give a vehicle its starting set once.
 */
#include "vehicle/ModificationsController.h"

#include <fmt/format.h>

#include "core/PlayerPrefsManager.h"
#include "platform/store/SettingsStore.h"
#include "vehicle/ModificationType.h"

namespace kerbside {

// For kind "Rims" and vehicle 3 the key is "ModificationSelected_Rims_Vehicle_3". The kind is used
// as given and not checked against the known names, so a different spelling or letter case
// addresses a different entry.
std::string ModificationsController::SelectedKey(std::string_view modificationType, int vehiNum) {
  return fmt::format("ModificationSelected_{0}_Vehicle_{1}", modificationType, vehiNum);
}

// The arguments come in a different order from the key: vehicle 3, "Rims" and number 0 give
// "ModificationUnlock_Rims_Vehicle_3_0".
std::string ModificationsController::UnlockKey(int vehiNum, std::string_view modificationType, int modNumber) {
  return fmt::format("ModificationUnlock_{0}_Vehicle_{1}_{2}", modificationType, vehiNum, modNumber);
}

std::string ModificationsController::FirstTimeKey(int vehiNum) { return fmt::format("ModificationsVeh_{0}", vehiNum); }

int ModificationsController::PlayerPrefsManager_GetSelectedModification(const std::string& modificationType,
                                                                         int vehiNum) {
  return Prefs::GetInt(SelectedKey(modificationType, vehiNum));
}

void ModificationsController::PlayerPrefsManager_SetSelectedModification(int vehiNum,
                                                                         const std::string& modificationType,
                                                                         int modNumber) {
  Prefs::SetInt(SelectedKey(modificationType, vehiNum), modNumber);
}

// Shares its key with the integer and string accessors, so a kind must be read with the same value
// type it was written with.
float ModificationsController::PlayerPrefsManager_GetWheelOffset(const std::string& modificationType, int vehiNum) {
  return Prefs::GetFloat(SelectedKey(modificationType, vehiNum));
}

void ModificationsController::PlayerPrefsManager_SetWheelOffset(int vehiNum, const std::string& modificationType,
                                                                float modNumber) {
  Prefs::SetFloat(SelectedKey(modificationType, vehiNum), modNumber);
}

std::string ModificationsController::PlayerPrefsManager_GetString(const std::string& modificationType, int vehiNum) {
  return Prefs::GetString(SelectedKey(modificationType, vehiNum));
}

void ModificationsController::PlayerPrefsManager_SetString(int vehiNum, const std::string& modificationType,
                                                           const std::string& value) {
  Prefs::SetString(SelectedKey(modificationType, vehiNum), value);
}

bool ModificationsController::PlayerPrefsManager_GetUnlockedModification(int vehiNum,
                                                                         const std::string& modificationType,
                                                                         int modNumber) {
  return GetBool(UnlockKey(vehiNum, modificationType, modNumber));
}

void ModificationsController::PlayerPrefsManager_SetUnlockedModification(int vehiNum,
                                                                         const std::string& modificationType,
                                                                         int modNumber) {
  // Only ever writes true; nothing in this class locks a modification again.
  SetBool(UnlockKey(vehiNum, modificationType, modNumber), true);
}

bool ModificationsController::PlayerPrefsManager_FirstTimeUnlock(int vehiNum) {
  // The per-vehicle marker makes later calls return false without touching the unlocks.
  if (GetBool(FirstTimeKey(vehiNum))) return false;
  for (ModificationType kind : {ModificationType::BodyPaint, ModificationType::Rims, ModificationType::Spoiler,
                                ModificationType::WindowPaint, ModificationType::RimsPaint,
                                ModificationType::caliperPaint, ModificationType::Plate, ModificationType::Camber,
                                ModificationType::Suspension}) {
    // Unlocks number 0 of each listed kind. The name comes from ToString, so code that checks
    // these unlocks must pass the same spelling, including the small first letter of
    // "caliperPaint".
    PlayerPrefsManager_SetUnlockedModification(vehiNum, std::string(ToString(kind)), 0);
  }
  // Written after the unlocks, so a run cut short before this point is repeated in full next time;
  // setting the same flags to true again changes nothing.
  SetBool(FirstTimeKey(vehiNum), true);
  return true;
}

// Coins are the player's general cash balance, not a separate garage currency, so a change made
// here affects that balance everywhere.
int ModificationsController::PlayerPrefsManager_GetCoinsAmount() { return PlayerPrefsManager::GetCash(); }

void ModificationsController::PlayerPrefsManager_ChangeCoinsAmount(int amount) {
  PlayerPrefsManager::IncreaseCash(amount);
}

bool ModificationsController::SetBool(const std::string& name, bool value) {
  return PlayerPrefsManager::SetBool(name, value);
}

bool ModificationsController::GetBool(const std::string& name) { return PlayerPrefsManager::GetBool(name); }

// Lets the caller choose the default that is handed on to PlayerPrefsManager; the one-argument
// form leaves that choice to the manager.
bool ModificationsController::GetBool(const std::string& name, bool defaultValue) {
  return PlayerPrefsManager::GetBool(name, defaultValue);
}

}  // namespace kerbside
