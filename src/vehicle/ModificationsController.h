#pragma once
// The garage's controller. Its static operations are the modification store: per-vehicle,
// per-kind selections and unlocks kept in the settings store, read by every vehicle's
// VehiclesSpecification and written by the garage.
//
// Keys: "ModificationSelected_{kind}_Vehicle_{vehicle}" holds the selection (an int, a
// float or a string by kind), "ModificationUnlock_{kind}_Vehicle_{vehicle}_{item}" is 1 once
// an item is bought, and "ModificationsVeh_{vehicle}" is 1 once the free first items exist.

#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace kerbside {

class ModificationsController : public Behaviour {
 public:
  static std::string SelectedKey(std::string_view modificationType, int vehiNum);
  static std::string UnlockKey(int vehiNum, std::string_view modificationType, int modNumber);
  static std::string FirstTimeKey(int vehiNum);

  static int PlayerPrefsManager_GetSelectedModification(const std::string& modificationType, int vehiNum);
  static void PlayerPrefsManager_SetSelectedModification(int vehiNum, const std::string& modificationType, int modNumber);
  static float PlayerPrefsManager_GetWheelOffset(const std::string& modificationType, int vehiNum);
  static void PlayerPrefsManager_SetWheelOffset(int vehiNum, const std::string& modificationType, float modNumber);
  static std::string PlayerPrefsManager_GetString(const std::string& modificationType, int vehiNum);
  static void PlayerPrefsManager_SetString(int vehiNum, const std::string& modificationType, const std::string& value);
  static bool PlayerPrefsManager_GetUnlockedModification(int vehiNum, const std::string& modificationType, int modNumber);
  static void PlayerPrefsManager_SetUnlockedModification(int vehiNum, const std::string& modificationType, int modNumber);
  // Gives a vehicle the first item of each kind the garage sells, once: true the first
  // time, false afterwards.
  static bool PlayerPrefsManager_FirstTimeUnlock(int vehiNum);
  static int PlayerPrefsManager_GetCoinsAmount();
  // "Cash" += amount (negative to pay).
  static void PlayerPrefsManager_ChangeCoinsAmount(int amount);
  // Stores 1 or 0; false when the store refuses the write.
  static bool SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);
};

}  // namespace kerbside
