/*
 * Turns typed profile questions into reads and writes of named entries in the Prefs store. The
 * level and vehicle flags build their key with one function shared by getter and setter, so both
 * sides meet at the same entry. Flags pass through SetBool and GetBool, while cash and score are
 * read, added to and written back. Nothing is cached here, so each getter goes to the store.
 */
#include "core/PlayerPrefsManager.h"

#include <exception>

#include <fmt/format.h>

#include "platform/engine/Math.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {

// Level 3 gives "Level_3_Unlocked". The text is the saved entry's identity, so changing a format
// leaves values saved under the old key unread.
std::string PlayerPrefsManager::LevelUnlockedKey(int number) { return fmt::format("Level_{0}_Unlocked", number); }
std::string PlayerPrefsManager::LevelCompletedKey(int number) { return fmt::format("Level_{0}_Completed", number); }
std::string PlayerPrefsManager::ModeUnlockedKey(int modeNo) { return fmt::format("Mode_{0}_Unlocked", modeNo); }
// This key has a space where the others have underscores: 4 gives "Vehicle 4".
std::string PlayerPrefsManager::VehicleKey(int number) { return fmt::format("Vehicle {0}", number); }

bool PlayerPrefsManager::GetLevelUnlocked(int number) { return GetBool(LevelUnlockedKey(number)); }
void PlayerPrefsManager::SetLevelUnlock(int number) { SetBool(LevelUnlockedKey(number), true); }
bool PlayerPrefsManager::GetLevelCompleted(int number) { return GetBool(LevelCompletedKey(number)); }
void PlayerPrefsManager::SetLevelComplete(int number) { SetBool(LevelCompletedKey(number), true); }
void PlayerPrefsManager::SetModeUnlock(int modeNo) { SetBool(ModeUnlockedKey(modeNo), true); }
bool PlayerPrefsManager::GetUnlockedVehicle(int number) { return GetBool(VehicleKey(number)); }
void PlayerPrefsManager::SetUnlockedVehicle(int number) { SetBool(VehicleKey(number), true); }

int PlayerPrefsManager::GetSelectedVehicle() { return Prefs::GetInt("SelectedVehicle"); }
void PlayerPrefsManager::SetSelectedVehicle(int counter) { Prefs::SetInt("SelectedVehicle", counter); }
int PlayerPrefsManager::GetSelectedLevel() { return Prefs::GetInt("SelectedLevel"); }
void PlayerPrefsManager::SetSelectedLevel(int number) { Prefs::SetInt("SelectedLevel", number); }

bool PlayerPrefsManager::IsMultiplayer() { return GetBool("Multiplayer"); }
void PlayerPrefsManager::SetMultiplayer(bool value) { SetBool("Multiplayer", value); }
bool PlayerPrefsManager::IsFreeRoam() { return GetBool("FreeRoam"); }
void PlayerPrefsManager::SetFreeRoam(bool value) { SetBool("FreeRoam", value); }
bool PlayerPrefsManager::GetInfiniteDrive() { return GetBool("InfiniteDrive"); }
void PlayerPrefsManager::SetInfiniteDrive(bool value) { SetBool("InfiniteDrive", value); }

std::string PlayerPrefsManager::GetInfiniteDriveLocation() { return Prefs::GetString("InfiniteDriveLocation"); }
void PlayerPrefsManager::SetInfiniteDriveLocation(InfinteModeTracksType modeTracksType) {
  // Stored as text, so the getter returns a string that its caller has to match against the track
  // names.
  Prefs::SetString("InfiniteDriveLocation", ToString(modeTracksType));
}

bool PlayerPrefsManager::GetSound() { return GetBool("Sound"); }
bool PlayerPrefsManager::GetMusic() { return GetBool("Music"); }
void PlayerPrefsManager::SetSound(bool v) { SetBool("Sound", v); }
void PlayerPrefsManager::SetMusic(bool v) { SetBool("Music", v); }

int PlayerPrefsManager::GetTotalLevelsCleared() { return Prefs::GetInt("LevelsCleared"); }

bool PlayerPrefsManager::SetBool(std::string_view name, bool value) {
  try {
    Prefs::SetInt(name, value ? 1 : 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Exactly 1 counts as true; a stored 2 or -1 reads as false.
bool PlayerPrefsManager::GetBool(std::string_view name) { return Prefs::GetInt(name) == 1; }

bool PlayerPrefsManager::GetBool(std::string_view name, bool defaultValue) {
  // The default applies only when the key is absent: a stored 0 reads as false even with a default
  // of true.
  if (!Prefs::HasKey(name)) return defaultValue;
  return Prefs::GetInt(name) == 1;
}

// Held at the int range: a balance near the top stays there rather than wrapping negative.
void PlayerPrefsManager::IncreaseScore(int v) { Prefs::SetInt("Score", Mathf::SaturatingAdd(Prefs::GetInt("Score"), v)); }
// A negative amount spends: 500 with -120 leaves 380. The balance is not tested here, so a caller
// that spends must compare with GetCash first.
void PlayerPrefsManager::IncreaseCash(int v) { Prefs::SetInt("Cash", Mathf::SaturatingAdd(Prefs::GetInt("Cash"), v)); }
int PlayerPrefsManager::GetCash() { return Prefs::GetInt("Cash"); }
std::string PlayerPrefsManager::GetCashString() { return std::to_string(GetCash()); }

}  // namespace kerbside
