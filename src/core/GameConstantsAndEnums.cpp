/*
 * Turns four enums into names and two of them back. Each enum has one array, in which a name's
 * position is the enum's numeric value; NameAt and IndexOf read it in opposite directions, so a
 * known mode or track survives the round trip.
 */
#include "core/GameConstantsAndEnums.h"

#include <array>

namespace kerbside {
namespace {

// The order must match the enumerators' values: mode 3 reads as "InfiniteDrive".
constexpr std::array<std::string_view, 6> kModeNames = {"EasyParking", "Career", "HardParking",
                                                        "InfiniteDrive", "FreeRoam", "Multiplayer"};
constexpr std::array<std::string_view, 4> kTrackNames = {"Desert", "Forest", "City", "Snow"};
constexpr std::array<std::string_view, 11> kLocationNames = {
    "MainMenu",          "LevelPause",      "LevelFail",    "LevelClear", "MenuReward",   "MenuVehUnlockReward",
    "LevelClearReward", "LevelSkipReward", "RewindReward", "CloseAd",    "MenuTestDrive"};
constexpr std::array<std::string_view, 2> kAdTypeNames = {"Interstitial", "Reward"};

template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int value) {
  // With six modes, 5 gives "Multiplayer", while 6 or -1 gives an empty view instead of reading
  // outside the array.
  return value >= 0 && value < static_cast<int>(N) ? names[value] : std::string_view();
}

template <size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  // The match is exact, so "career" does not find "Career".
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view ToString(ModeType mode) { return NameAt(kModeNames, static_cast<int>(mode)); }
std::string_view ToString(InfinteModeTracksType track) { return NameAt(kTrackNames, static_cast<int>(track)); }
std::string_view ToString(AdLocation location) { return NameAt(kLocationNames, static_cast<int>(location)); }
std::string_view ToString(AdType type) { return NameAt(kAdTypeNames, static_cast<int>(type)); }

std::optional<ModeType> ModeTypeFromString(std::string_view name) {
  auto i = IndexOf(kModeNames, name);
  // The test is for presence, not value, so index 0, "EasyParking", still counts as found.
  return i ? std::optional<ModeType>(static_cast<ModeType>(*i)) : std::nullopt;
}

std::optional<InfinteModeTracksType> TracksTypeFromString(std::string_view name) {
  auto i = IndexOf(kTrackNames, name);
  return i ? std::optional<InfinteModeTracksType>(static_cast<InfinteModeTracksType>(*i)) : std::nullopt;
}

}  // namespace kerbside
