#pragma once
// One ad as the simulated network keeps it: what it is, how far it has got, and the SDK
// object that hears about it. SDK objects own their unit; the network keeps it only while
// it loads or plays, so an ad that its SDK object disposed is never called back.

#include <cstdint>
#include <string>

#include "platform/adsdk/AdTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

// What the simulated network reports to an ad. Each SDK object turns these into its own
// callbacks; the ones it has no callback for do nothing.
class AdUnitEvents {
 public:
  virtual ~AdUnitEvents() = default;
  virtual void Loaded() {}
  virtual void LoadFailed(const std::string& /*error*/) {}
  // A full-screen ad covers the screen, or a banner is first seen.
  virtual void Opened() {}
  virtual void Impression() {}
  // A video starts playing.
  virtual void Started() {}
  virtual void Clicked() {}
  // A rewarded ad was watched to its end.
  virtual void Rewarded() {}
  // The ad was closed; `watchedToEnd` when it had played to its end first.
  virtual void Closed(bool /*watchedToEnd*/) {}
  // The display went away before its end without being closed.
  virtual void DisplayLost() {}
  virtual void ShowFailed(const std::string& /*error*/) {}
};

struct AdUnit {
  enum class State { Idle, Loading, Loaded, LoadFailed, Queued, Showing, Shown };

  AdUnit(AdNetwork network, AdFormat format, std::string placement)
      : network(network), format(format), placement(std::move(placement)) {}

  AdNetwork network;
  AdFormat format;
  std::string placement;
  State state = State::Idle;
  // Raised by every load, so that only the newest load of a unit lands.
  uint64_t loadToken = 0;

  // Banners only.
  BannerSize size;
  BannerPosition position = BannerPosition::Top;
  bool wantShown = false;
  bool impressionSent = false;

  // The scene object the ad is registered with; a banner goes when it does.
  Ref<GameObject> owner;
  bool registered = false;

  // The SDK object that hears about the ad; null once it has been disposed.
  AdUnitEvents* events = nullptr;

  bool loaded() const { return state == State::Loaded; }
  bool ownerGone() const { return registered && !owner; }
};

}  // namespace kerbside
