#pragma once
// What the primary ad network's interstitial and rewarded video share: load it, wait for
// onLoaded, then Show it once; it closes with onClosed, or its display is destroyed without
// a close (onActivityDestroyed).

#include <functional>
#include <string>

#include "platform/adsdk/AdHandle.h"

namespace kerbside {

class PrimaryFullScreenAd : public AdHandle {
 public:
  void Load() { StartLoad(); }
  // False when the ad is not loaded (or was disposed).
  bool Show() { return StartShow(); }

  std::function<void()> onLoaded;
  std::function<void(const std::string&)> onError;
  std::function<void(const std::string&)> onShowFailed;
  std::function<void()> onImpression;
  std::function<void()> onClick;
  std::function<void()> onClosed;
  std::function<void()> onActivityDestroyed;

 protected:
  PrimaryFullScreenAd(AdFormat format, std::string placementId)
      : AdHandle(AdNetwork::Primary, format, std::move(placementId)) {}

  void Loaded() override { Fire(onLoaded); }
  void LoadFailed(const std::string& error) override { Fire(onError, error); }
  void ShowFailed(const std::string& error) override { Fire(onShowFailed, error); }
  void Impression() override { Fire(onImpression); }
  void Clicked() override { Fire(onClick); }
  void Closed(bool) override { Fire(onClosed); }
  void DisplayLost() override { Fire(onActivityDestroyed); }
};

}  // namespace kerbside
