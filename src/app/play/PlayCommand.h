#pragma once
// `kerbside play`: the game in a window. Boots at build index 0 and runs one engine frame
// per presented frame until the window closes or the game quits. With --screenshot it saves
// a PNG after --after seconds of game time and quits; with --script it plays a scenario
// script in the window (the steps of `kerbside sim`, answered on standard output).

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace kerbside {

struct PlayOptions {
  std::string dataDir;  // empty: the player's data folder
  uint64_t seed = 1;
  std::string size = "1280x720";
  bool fullscreen = false;
  bool offline = false;
  std::string screenshot;  // empty: none
  float after = 2.0f;      // seconds of game time before the screenshot
  std::string script;      // empty: play with the keyboard and mouse
  float dt = 1.0f / 90.0f; // a script's frame time
  bool mute = false;
  bool verbose = false;    // the game's log to standard error, else to kerbside.log
};

// Adds the `play` subcommand and its options to `app`.
CLI::App* AddPlayCommand(CLI::App& app, PlayOptions& options);

// Parses "WxH" (each 64 to 16384); false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Returns the process exit status: 0, 1 without a display or when the screenshot could not
// be saved, 2 when a script step was refused.
int RunPlay(const PlayOptions& options);

}  // namespace kerbside
