#pragma once
// What the second ad network's interstitial and rewarded video share: loaded for an ad unit
// with a request, shown once, then destroyed.

#include <functional>
#include <string>

#include "platform/adsdk/AdHandle.h"
#include "platform/adsdk/SecondAdRequest.h"

namespace kerbside {

class SecondFullScreenAd : public AdHandle {
 public:
  void LoadAd(const SecondAdRequest& request) {
    lastRequest = request;
    StartLoad();
  }
  bool Show() { return StartShow(); }
  void Destroy() { Dispose(); }

  SecondAdRequest lastRequest;
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string&)> OnAdFailedToLoad;
  std::function<void(const std::string&)> OnAdFailedToShow;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

 protected:
  SecondFullScreenAd(AdFormat format, std::string adUnitId)
      : AdHandle(AdNetwork::Second, format, std::move(adUnitId)) {}

  void Loaded() override { Fire(OnAdLoaded); }
  void LoadFailed(const std::string& error) override { Fire(OnAdFailedToLoad, error); }
  void ShowFailed(const std::string& error) override { Fire(OnAdFailedToShow, error); }
  void Opened() override { Fire(OnAdOpening); }
  void Closed(bool) override { Fire(OnAdClosed); }
  void Clicked() override { Fire(OnAdLeavingApplication); }
  // The game was left while the ad played; the ad is gone when it comes back.
  void DisplayLost() override {
    Fire(OnAdLeavingApplication);
    if (!disposed()) Fire(OnAdClosed);
  }
};

}  // namespace kerbside
