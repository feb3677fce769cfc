#pragma once
// The player's keys and gamepad in a window, handed to the game: the driving controls go to
// the player vehicle's VehicleInput (only while held, so the on-screen pedals work too),
// single presses to the game's bound operations (horn, lights, indicators), the back key
// and reverse; F12 saves a screenshot into the data folder. It also keeps the engine tone
// on the player vehicle's revs and sounds a bump when the vehicle is stopped short.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/BoundValue.h"
#include "platform/engine/EngineSystem.h"
#include "platform/render/window/InputMapping.h"

namespace kerbside {

class Engine;
class WindowSystem;

class PlayControls : public EngineSystem {
 public:
  PlayControls(Engine& engine, WindowSystem& window, std::filesystem::path screenshotFolder);

  void BeginFrame() override;
  void AfterLateUpdate() override;

  // Carries out one action as a press of its key would.
  void Do(GameAction action);

 private:
  // Calls `op` on the first live `type` of the open scenes; false when there is none.
  bool CallGame(const std::string& type, const std::string& op, std::vector<BoundValue> args = {});

  Engine& engine_;
  WindowSystem& window_;
  std::filesystem::path screenshotFolder_;
  bool driving_ = false;  // the keys held the pedals in the last frame
  float lastSpeed_ = 0.0f;
  const void* lastVehicle_ = nullptr;
};

}  // namespace kerbside
