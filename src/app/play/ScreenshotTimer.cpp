/*
 * Asks the window for one picture, when game time is due or on demand, and asks the engine to quit
 * along with it; `requested_` makes this happen once.
 */
#include "app/play/ScreenshotTimer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/window/WindowSystem.h"

namespace kerbside {

ScreenshotTimer::ScreenshotTimer(Engine& engine, WindowSystem& window, std::filesystem::path file, float afterSeconds)
    : engine_(engine), window_(window), file_(std::move(file)), after_(afterSeconds) {}

void ScreenshotTimer::EndOfFrame() {
  // The small allowance covers summed frame times that land a hair below the due time.
  if (!requested_ && Time::time + 1e-6 >= after_) TakeNow();
}

void ScreenshotTimer::TakeNow() {
  if (requested_) return;
  requested_ = true;
  window_.RequestScreenshot(file_);
  engine_.RequestQuit();
}

// Having asked is not enough: a picture must have been taken, without an error.
bool ScreenshotTimer::Succeeded() const { return requested_ && window_.screenshotsTaken() > 0 && window_.lastScreenshotError().empty(); }

std::string ScreenshotTimer::error() const {
  if (!requested_) return "the game ended first";
  if (!window_.lastScreenshotError().empty()) return window_.lastScreenshotError();
  return window_.screenshotsTaken() > 0 ? "" : "no frame was drawn";
}

}  // namespace kerbside
