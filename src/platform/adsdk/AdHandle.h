#pragma once
// The part every SDK ad object shares: it owns one ad unit of the simulated network, hears
// that unit's events, and stops hearing them when disposed or destroyed. The SDK classes
// derive from it and turn the events into their own callbacks.

#include <functional>
#include <memory>
#include <string>

#include "platform/adsdk/AdUnit.h"

namespace kerbside {

class AdHandle : protected AdUnitEvents {
 public:
  ~AdHandle() override;
  AdHandle(const AdHandle&) = delete;
  AdHandle& operator=(const AdHandle&) = delete;

  const std::string& placement() const { return unit_->placement; }
  bool IsLoaded() const { return !disposed_ && unit_->loaded(); }
  bool disposed() const { return disposed_; }
  // Ties the ad to a scene object (its interaction tracking); a banner goes with the object.
  void Register(GameObject& owner);
  // Releases the ad: no callback reaches it any more, and a banner leaves the screen. An ad
  // that is playing finishes on screen. An ad must not be destroyed inside its own callback:
  // dispose it there and destroy it later.
  void Dispose();

 protected:
  AdHandle(AdNetwork network, AdFormat format, std::string placement);

  void StartLoad();
  bool StartShow();
  AdUnit& unit() { return *unit_; }

  // Calls a copy of `callback`, so that a callback that disposes its own ad is safe.
  template <class... A, class... Args>
  static void Fire(const std::function<void(A...)>& callback, const Args&... args) {
    if (!callback) return;
    std::function<void(A...)> keep = callback;
    keep(args...);
  }

 private:
  std::shared_ptr<AdUnit> unit_;
  bool disposed_ = false;
};

}  // namespace kerbside
