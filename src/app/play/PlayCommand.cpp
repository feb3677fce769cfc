/*
 * Declares the options of the play subcommand and runs the game in a window from them. RunPlay
 * builds the host, adds the window and the systems that depend on it to the engine, then lets one
 * of two drivers step the frames: Loop, paced by the real clock, or a ScenarioRunner with a fixed
 * frame time. The debug log's sink is set before the window opens and detached again on the ways
 * out that follow.
 */
#include "app/play/PlayCommand.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "app/play/FrameClock.h"
#include "app/play/PlayControls.h"
#include "app/play/ScreenshotTimer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/render/window/WindowSystem.h"

namespace kerbside {
namespace {

// Counts from the first call, on a clock that never runs backwards. The result is therefore never
// negative, which FrameClock relies on: it takes a negative last time to mean that no frame has
// started.
double Seconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The clock is read twice a frame so that the wait allows for the work just done. At 60 frames a
// second, a frame that starts on time at 1.000 s makes the next one due at about 1.0167 s; if the
// step ends at 1.005 s, the loop sleeps about 0.0117 s.
void Loop(Engine& engine, WindowSystem& window) {
  FrameClock clock(window.vsync());
  while (!engine.quitRequested()) {
    engine.Step(clock.Tick(Seconds()));
    const double wait = clock.WaitBeforeNext(Seconds());
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

}  // namespace

// Splits at the first "x" or "X", so "800x600x2" fails because "600x2" is not all digits. A false
// return may still have changed width or height, since a number is stored before its range is
// checked.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](const std::string& part, int& out) {
    // Nothing but digits, and five at most, reaches stoi, which therefore cannot throw or
    // overflow.
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(part);
    return out >= 64 && out <= 16384;
  };
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// The options are bound by reference, so `options` must outlive the parse. The returned subcommand
// belongs to `app`.
CLI::App* AddPlayCommand(CLI::App& app, PlayOptions& options) {
  CLI::App* play = app.add_subcommand("play", "Play the game in a window");
  play->add_option("--data-dir", options.dataDir, "Profile folder (default: the player's data folder)");
  play->add_option("--seed", options.seed, "Random seed");
  play->add_option("--size", options.size, "Window size in pixels, WxH")
      ->check([](const std::string& text) {
        // These two are thrown away: the check wants the verdict alone, and RunPlay parses the
        // text again.
        int w = 0, h = 0;
        return ParseWindowSize(text, w, h) ? std::string() : "expected WxH, such as 1280x720";
      })
      ->capture_default_str();
  play->add_flag("--fullscreen", options.fullscreen, "Fill the screen");
  play->add_flag("--offline", options.offline, "Play as if there were no network");
  play->add_option("--screenshot", options.screenshot, "Save a PNG of the window to FILE and quit");
  play->add_option("--after", options.after, "Seconds of game time before the screenshot")
      ->check(CLI::Range(0.0f, 3600.0f))
      ->capture_default_str();
  play->add_option("--script", options.script, "Play a scenario script (the steps of kerbside sim) in the window")
      ->check(CLI::ExistingFile);
  play->add_option("--dt", options.dt, "A script's frame time in seconds")
      ->check(CLI::Range(0.0001f, 1.0f))
      ->capture_default_str();
  play->add_flag("--mute", options.mute, "No sound");
  play->add_flag("--verbose", options.verbose, "Echo the game's debug log to standard error");
  return play;
}

int RunPlay(const PlayOptions& options) {
  int width = 1280, height = 720;
  // The result can be ignored because the option's check has already turned down a size that does
  // not parse.
  ParseWindowSize(options.size, width, height);
  std::string why;
  // Asked before the host is built, so a run without a display ends before a log file is opened.
  if (!WindowSystem::DisplayAvailable(why)) {
    std::fprintf(stderr,
                 "kerbside: no display found (%s).\n"
                 "Run `kerbside demo` to watch the game play itself without a window,\n"
                 "or `xvfb-run kerbside play` to play on a virtual display.\n",
                 why.c_str());
    return 1;
  }

  HostOptions host;
  host.dataDir = options.dataDir;
  host.seed = options.seed;
  host.offline = options.offline;
  GameHost game(host);
  std::FILE* log = nullptr;
  if (options.verbose) {
    Debug::SetSink(stderr);
  } else {
    // Mode "w" replaces the log of the run before. `log` stays null if the file cannot be opened,
    // hence the test before each fclose.
    log = std::fopen((game.dataDir() / "kerbside.log").c_str(), "w");
    Debug::SetSink(log);
  }

  int status = 0;
  {
    Engine& engine = game.engine();
    game.device().SetHeadless(false);
    game.device().SetScreenSize({width, height});
    WindowSystem* window = nullptr;
    try {
      window = &engine.AddSystem<WindowSystem>(engine, WindowOptions{width, height, options.fullscreen, !options.mute});
    } catch (const WindowError& e) {
      std::fprintf(stderr, "kerbside: %s\n", e.what());
      // This early return has to do the same clean-up as the end of the function.
      Debug::SetSink(nullptr);
      if (log) std::fclose(log);
      return 1;
    }
    engine.AddSystem<PlayControls>(engine, *window, game.dataDir());
    // Stays null without --screenshot, so each later use tests it first.
    ScreenshotTimer* timer = nullptr;
    if (!options.screenshot.empty()) timer = &engine.AddSystem<ScreenshotTimer>(engine, *window, options.screenshot, options.after);

    if (options.script.empty()) {
      game.Boot();
      Loop(engine, *window);
    } else {
      std::ifstream script(options.script);
      ScenarioRunner runner(std::cout, options.dt);
      runner.Boot();
      status = runner.Run(script);
      // A script that ends before the screenshot is due has it taken of its last frame.
      if (timer && !timer->taken()) {
        timer->TakeNow();
        // TakeNow just places the request; this extra frame is the one that gets drawn and saved.
        engine.Step(options.dt);
      }
    }
    if (timer && !timer->Succeeded()) {
      std::fprintf(stderr, "kerbside: the screenshot was not saved: %s\n", timer->error().c_str());
      // Replaces the script's own status, so a refused step (2) together with a lost screenshot
      // reports 1.
      status = 1;
    }
  }
  // `game` is destroyed after this point, as the function returns, so the sink must let go of the
  // file before it is closed.
  Debug::SetSink(nullptr);
  if (log) std::fclose(log);
  return status;
}

}  // namespace kerbside
