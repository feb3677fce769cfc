#pragma once
// The device the game runs on: network reachability, memory and screen size, opening a
// link, quitting, and the back key. Tests put a fake in its place.

#include <string>

#include "platform/engine/EngineSystem.h"

namespace kerbside {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// How reachability is decided: by looking at the network interfaces, or fixed.
enum class NetworkMode { Auto, Online, Offline };

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

class Device : public EngineSystem {
 public:
  Device();
  ~Device() override;

  // The device the game's code asks (the newest one created).
  static Device& Current();
  static bool HasCurrent();

  // Reads "network" ("auto", "online" or "offline") from the settings file.
  static NetworkMode ModeFromConfig();

  virtual NetworkReachability internetReachability();
  // Physical memory in MB.
  virtual int systemMemorySize() const;
  virtual ScreenSize screenSize() const { return screen_; }
  void SetScreenSize(ScreenSize size) { screen_ = size; }

  // Opens an http or https link in the browser (started directly, never through a shell).
  // Headless runs only log it. Returns false for a link that is refused.
  virtual bool OpenURL(const std::string& url);
  // Ends the program after this frame.
  virtual void Quit();

  // True during the frame after the back key was pressed.
  bool backKeyDown() const { return backDown_; }
  // Presses the back key; backKeyDown() is true for the next frame.
  void PressBackKey() { backPending_ = true; }

  void SetNetworkMode(NetworkMode mode) { mode_ = mode; }
  NetworkMode networkMode() const { return mode_; }
  void SetHeadless(bool headless) { headless_ = headless; }
  bool headless() const { return headless_; }

  void BeginFrame() override;

  // True for a well-formed http or https link with no spaces or control characters.
  static bool IsOpenableLink(const std::string& url);

 protected:
  NetworkMode mode_ = NetworkMode::Auto;
  bool headless_ = true;

 private:
  // Whether any interface other than loopback is up (looked up at most once a frame).
  bool HasNetworkInterface();

  ScreenSize screen_;
  bool backPending_ = false;
  bool backDown_ = false;
  int cachedFrame_ = -1;
  bool cachedNetwork_ = false;
};

}  // namespace kerbside
