#pragma once
// The game in a window: an SDL2 window with an OpenGL 3.3 core context, taking part in the
// engine's frame. At the start of a frame it reads the window's events (keys, mouse,
// gamepads, resizing, closing); at its end it draws the 3D scene through every enabled
// camera, then the canvases through Dear ImGui, hands the frame's sounds to the audio
// device and presents the picture. The null renderer (no WindowSystem) is what headless
// runs keep.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/render/window/AudioOutput.h"
#include "platform/render/window/InputMapping.h"
#include "platform/render/window/SceneCollector.h"
#include "platform/render/window/SceneFrame.h"
#include "platform/render/window/SceneRenderer.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace kerbside {

class Engine;
class UiRenderer;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool sound = true;
  std::string title = "Kerbside";
};

// No window could be opened (no display, no OpenGL 3.3).
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WindowSystem : public EngineSystem {
 public:
  // Opens the window; throws WindowError when it cannot.
  WindowSystem(Engine& engine, const WindowOptions& options);
  ~WindowSystem() override;

  // Whether a display can be reached at all, and if not why.
  static bool DisplayAvailable(std::string& why);

  void BeginFrame() override;
  void Render() override;
  void Shutdown() override;

  // Keys and gamepad as they are now, and the presses of this frame.
  const KeyboardState& keys() const { return keys_; }
  const GamepadState& gamepad() const { return pad_; }
  const std::vector<Key>& keysPressed() const { return keysPressed_; }
  const std::vector<PadButton>& buttonsPressed() const { return buttonsPressed_; }
  // A widget takes typed text, so keys are not the game's.
  bool typing() const;
  // The player closed the window.
  bool closeRequested() const { return closeRequested_; }

  // Saves the picture of this frame (taken when it is drawn) to `file`.
  void RequestScreenshot(std::filesystem::path file);
  // What the last screenshot did: empty when it was saved, else what went wrong.
  const std::string& lastScreenshotError() const { return screenshotError_; }
  int screenshotsTaken() const { return screenshotsTaken_; }

  AudioOutput& audio() { return audio_; }
  // The drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // Presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }
  const RenderStats& stats() const { return stats_; }

 private:
  void HandleEvent(const void* event);
  void ReadGamepad();
  void PlaySounds();
  void DrawBackdrop();

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  SceneCollector collector_;
  SceneFrame frame_;
  AudioOutput audio_;
  KeyboardState keys_;
  GamepadState pad_;
  std::vector<Key> keysPressed_;
  std::vector<PadButton> buttonsPressed_;
  std::vector<AudioOutput::Playing> playing_;
  std::filesystem::path screenshotFile_;
  std::string screenshotError_;
  int screenshotsTaken_ = 0;
  RenderStats stats_;
  int width_ = 0, height_ = 0;
  bool vsync_ = false;
  bool closeRequested_ = false;
  bool open_ = false;
};

}  // namespace kerbside
