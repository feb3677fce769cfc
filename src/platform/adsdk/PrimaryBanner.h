#pragma once
// A banner of the primary ad network for one placement: load it, then show it at the top or
// the bottom of the screen. Callbacks arrive on a later frame.

#include <functional>
#include <string>

#include "platform/adsdk/AdHandle.h"

namespace kerbside {

class PrimaryBanner : public AdHandle {
 public:
  // The network's standard banner is 50 pixels high and as wide as the screen allows.
  static constexpr BannerSize kHeight50{320, 50};

  PrimaryBanner(std::string placementId, BannerSize size) : AdHandle(AdNetwork::Primary, AdFormat::Banner, std::move(placementId)) {
    unit().size = size;
  }

  void Load() { StartLoad(); }
  void Show(BannerPosition position) {
    unit().position = position;
    StartShow();
  }
  void Hide();

  std::function<void()> onLoaded;
  std::function<void(const std::string&)> onError;
  std::function<void()> onImpression;
  std::function<void()> onClick;

 protected:
  void Loaded() override { Fire(onLoaded); }
  void LoadFailed(const std::string& error) override { Fire(onError, error); }
  void Impression() override { Fire(onImpression); }
  void Clicked() override { Fire(onClick); }
};

}  // namespace kerbside
