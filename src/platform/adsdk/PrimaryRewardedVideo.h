#pragma once
// A rewarded video of the primary ad network for one placement. When it is watched to its
// end onComplete reports the reward, followed by the network server's validation of it.

#include <functional>
#include <string>

#include "platform/adsdk/PrimaryFullScreenAd.h"

namespace kerbside {

class PrimaryRewardedVideo : public PrimaryFullScreenAd {
 public:
  explicit PrimaryRewardedVideo(std::string placementId)
      : PrimaryFullScreenAd(AdFormat::Rewarded, std::move(placementId)) {}

  std::function<void()> onComplete;
  std::function<void()> onServerValidated;
  std::function<void()> onServerValidationFailed;

 protected:
  void Rewarded() override {
    Fire(onComplete);
    if (!disposed()) Fire(onServerValidated);  // the simulated server accepts every reward
  }
};

}  // namespace kerbside
