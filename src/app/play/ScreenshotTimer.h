#pragma once
// The --screenshot option: once the game time reaches the given seconds, the window saves
// that frame's picture and the game quits.

#include <filesystem>
#include <string>

#include "platform/engine/EngineSystem.h"

namespace kerbside {

class Engine;
class WindowSystem;

class ScreenshotTimer : public EngineSystem {
 public:
  ScreenshotTimer(Engine& engine, WindowSystem& window, std::filesystem::path file, float afterSeconds);

  // Before the frame is drawn: asks for the picture when it is due.
  void EndOfFrame() override;
  // Asks for the picture of the next frame drawn, due or not.
  void TakeNow();

  bool taken() const { return requested_; }
  // The picture was asked for and saved.
  bool Succeeded() const;
  std::string error() const;

 private:
  Engine& engine_;
  WindowSystem& window_;
  std::filesystem::path file_;
  float after_;
  bool requested_ = false;
};

}  // namespace kerbside
