#pragma once
// A banner of the second ad network for one ad unit, at a fixed size and position. It
// appears once it is loaded and shown, until hidden or destroyed.

#include <functional>
#include <string>

#include "platform/adsdk/AdHandle.h"
#include "platform/adsdk/SecondAdRequest.h"

namespace kerbside {

class SecondBannerView : public AdHandle {
 public:
  // The network's standard banner.
  static constexpr BannerSize kBanner{320, 50};

  SecondBannerView(std::string adUnitId, BannerSize size, BannerPosition position)
      : AdHandle(AdNetwork::Second, AdFormat::Banner, std::move(adUnitId)) {
    unit().size = size;
    unit().position = position;
  }

  void LoadAd(const SecondAdRequest& request) {
    lastRequest = request;
    StartLoad();
  }
  void Show() { StartShow(); }
  void Hide();
  void Destroy() { Dispose(); }

  SecondAdRequest lastRequest;
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string&)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;
  std::function<void()> OnAdLeavingApplication;

 protected:
  void Loaded() override { Fire(OnAdLoaded); }
  void LoadFailed(const std::string& error) override { Fire(OnAdFailedToLoad, error); }
  // A press opens the advertiser's page, which leaves the game and comes back.
  void Clicked() override {
    Fire(OnAdOpening);
    Fire(OnAdLeavingApplication);
    Fire(OnAdClosed);
  }
};

}  // namespace kerbside
