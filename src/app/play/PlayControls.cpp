/*
 * Turns window input into game input at the start of a frame and vehicle state into sound near its
 * end. BeginFrame sends single presses through Do and writes the held driving axes into the active
 * player vehicle; AfterLateUpdate reads that vehicle back for the engine tone and the bump. What
 * carries over between frames is whether the pedals were held, and the last vehicle with its
 * speed.
 */
#include "app/play/PlayControls.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/device/Device.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/window/Screenshot.h"
#include "platform/render/window/WindowSystem.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

// A speed drop in one frame, in km/h, that counts as running into something.
constexpr float kBumpDrop = 6.0f;

}  // namespace

PlayControls::PlayControls(Engine& engine, WindowSystem& window, std::filesystem::path screenshotFolder)
    : engine_(engine), window_(window), screenshotFolder_(std::move(screenshotFolder)) {}

// Components already marked for destruction are passed over. True means that a live one was found,
// not that the operation worked: a failed call is logged as a warning and no other component is
// tried.
bool PlayControls::CallGame(const std::string& type, const std::string& op, std::vector<BoundValue> args) {
  for (Component* c : engine_.FindComponentsByTypeName(type)) {
    if (c->destroyRequested()) continue;
    if (auto error = BindingTable::Call(*c, op, args)) Debug::LogWarning(*error);
    return true;
  }
  return false;
}

void PlayControls::Do(GameAction action) {
  switch (action) {
    case GameAction::Back:
      if (Device::HasCurrent()) Device::Current().PressBackKey();
      break;
    case GameAction::Horn: CallGame("GameControllerScript", "playSound", {BoundValue(3)}); break;
    case GameAction::Lights: CallGame("GameControllerScript", "frontLights"); break;
    case GameAction::LeftIndicator: CallGame("GameControllerScript", "leftInd"); break;
    case GameAction::RightIndicator: CallGame("GameControllerScript", "rightInd"); break;
    case GameAction::Reverse:
      if (VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle()) {
        // Toggles between first and reverse: gear -1 goes to 1, while 0 or any forward gear goes
        // to -1.
        vehicle->ShiftTo(vehicle->currentGear() < 0 ? 1 : -1);
      }
      break;
    case GameAction::Screenshot: window_.RequestScreenshot(Screenshot::NameIn(screenshotFolder_)); break;
  }
}

void PlayControls::BeginFrame() {
  for (Key key : window_.keysPressed()) {
    if (const auto action = InputMapping::ActionForKey(key)) Do(*action);
  }
  for (PadButton button : window_.buttonsPressed()) {
    if (const auto action = InputMapping::ActionForButton(button)) Do(*action);
  }
  // While text is being typed the axes are blank, so letters meant for an input field do not steer
  // the car.
  const DriveAxes axes =
      window_.typing() ? DriveAxes{} : InputMapping::Drive(window_.keys(), window_.gamepad());
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) {
    // Forgets the held pedals, so a vehicle that appears later is not sent a release that belonged
    // to an earlier one.
    driving_ = false;
    return;
  }
  // Keys take the pedals while held and let go once when released, leaving the on-screen
  // controls alone the rest of the time.
  if (axes.held || driving_) {
    VehicleInput& input = vehicle->input();
    input.throttle = axes.throttle;
    input.brake = axes.brake;
    input.steer = axes.steer;
    input.handbrake = axes.handbrake;
  }
  // Set after the write above, which gives the single release: if the keys are let go in frame 3,
  // `driving_` is still true there and the released axes are written; from frame 4 the input is
  // left alone.
  driving_ = axes.held;
}

void PlayControls::AfterLateUpdate() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  AudioOutput& audio = window_.audio();
  if (!vehicle) {
    audio.SetEngine(false, 0.0f, 0.0f, 0.0f);
    // Makes the next vehicle's first frame record its speed without comparing it to an old one.
    lastVehicle_ = nullptr;
    return;
  }
  const float sound = AudioListener::volume();
  const bool paused = Time::timeScale <= 0.0f;
  audio.SetEngine(vehicle->engineRunning() && !paused, vehicle->engineRPM(), vehicle->throttleInput(), 0.45f * sound);
  const float speed = vehicle->speed();
  // Speeds are compared within one vehicle, so switching cars is not heard as a crash. A fall from
  // 40 to 20 km/h exceeds the threshold of 6 and plays at 20 / 25 = 0.8 of the listener volume; a
  // fall of 25 or more plays at the full volume.
  if (vehicle == lastVehicle_ && !paused && lastSpeed_ - speed > kBumpDrop && lastSpeed_ > 4.0f) {
    audio.Play(Voice::Bump, std::min(1.0f, (lastSpeed_ - speed) / 25.0f) * sound);
  }
  lastSpeed_ = speed;
  // Kept for comparison and never dereferenced, so it may outlive the vehicle.
  lastVehicle_ = vehicle;
}

}  // namespace kerbside
