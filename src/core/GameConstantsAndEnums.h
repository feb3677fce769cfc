#pragma once
// The enums the whole game shares. Their numbers and names are fixed: names are shown to
// the player, stored as text in the profile, or form resource paths and profile keys.

#include <optional>
#include <string>
#include <string_view>

namespace kerbside {

// The play mode of a level.
enum class ModeType { EasyParking = 0, Career = 1, HardParking = 2, InfiniteDrive = 3, FreeRoam = 4, Multiplayer = 5 };

// The endless-drive environment.
enum class InfinteModeTracksType { Desert = 0, Forest = 1, City = 2, Snow = 3 };

// Where an ad is asked for.
enum class AdLocation {
  MainMenu = 0,
  LevelPause = 1,
  LevelFail = 2,
  LevelClear = 3,
  MenuReward = 4,
  MenuVehUnlockReward = 5,
  LevelClearReward = 6,
  LevelSkipReward = 7,
  RewindReward = 8,
  CloseAd = 9,
  MenuTestDrive = 10,
};

enum class AdType { Interstitial = 0, Reward = 1 };

// An empty holder kept beside the enums.
class GameConstantsAndEnums {};

std::string_view ToString(ModeType mode);
std::string_view ToString(InfinteModeTracksType track);
std::string_view ToString(AdLocation location);
std::string_view ToString(AdType type);

std::optional<ModeType> ModeTypeFromString(std::string_view name);
std::optional<InfinteModeTracksType> TracksTypeFromString(std::string_view name);

// Process-wide values that are never stored.
struct Constants {
  // Level-scene starts since the last interstitial request; 0 when the process starts.
  static inline int adsCounter = 0;
};

}  // namespace kerbside
