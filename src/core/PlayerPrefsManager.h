#pragma once
// The profile keys the whole game shares: cash and score, level, mode and vehicle unlock
// flags, the selected level and vehicle, the mode-entry flags, the sound and music switches
// and the endless-drive environment. Booleans are stored as the ints 1 and 0 and read as "== 1".

#include <string>
#include <string_view>

#include "core/GameConstantsAndEnums.h"

namespace kerbside {

class PlayerPrefsManager {
 public:
  static bool GetLevelUnlocked(int number);
  static void SetLevelUnlock(int number);
  static bool GetLevelCompleted(int number);
  static void SetLevelComplete(int number);
  static void SetModeUnlock(int modeNo);
  static bool GetUnlockedVehicle(int number);
  static void SetUnlockedVehicle(int number);
  static int GetSelectedVehicle();
  static void SetSelectedVehicle(int counter);
  static int GetSelectedLevel();
  static void SetSelectedLevel(int number);
  static bool IsMultiplayer();
  static void SetMultiplayer(bool value);
  static bool IsFreeRoam();
  static void SetFreeRoam(bool value);
  static bool GetInfiniteDrive();
  static void SetInfiniteDrive(bool value);
  static std::string GetInfiniteDriveLocation();
  static void SetInfiniteDriveLocation(InfinteModeTracksType modeTracksType);
  static bool GetSound();
  static bool GetMusic();
  static void SetSound(bool v);
  static void SetMusic(bool v);
  static int GetTotalLevelsCleared();
  // Writes 1 or 0; returns false (never throws) when the store refuses the write.
  static bool SetBool(std::string_view name, bool value);
  static bool GetBool(std::string_view name);
  static bool GetBool(std::string_view name, bool defaultValue);
  static void IncreaseScore(int v);
  static void IncreaseCash(int v);
  static int GetCash();
  static std::string GetCashString();

  // Key formats; {0} takes the plain decimal number.
  static std::string LevelUnlockedKey(int number);
  static std::string LevelCompletedKey(int number);
  static std::string ModeUnlockedKey(int modeNo);
  static std::string VehicleKey(int number);
};

}  // namespace kerbside
