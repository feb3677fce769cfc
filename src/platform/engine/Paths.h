#pragma once
// Where the game finds its content (level data, settings file) and keeps the player's data.

#include <filesystem>
#include <string>

namespace kerbside {

class Paths {
 public:
  // The content folder: $KERBSIDE_DATA if set, else the data/ folder of the source tree.
  static std::filesystem::path ContentDir();
  // The player's data folder: `overrideDir` if given, else $XDG_DATA_HOME/kerbside, else
  // ~/.local/share/kerbside. Created when missing.
  static std::filesystem::path UserDataDir(const std::string& overrideDir = "");
  // Sets the folder UserDataDir returns from now on (the --data-dir option).
  static void SetUserDataDir(const std::filesystem::path& dir);
};

}  // namespace kerbside
