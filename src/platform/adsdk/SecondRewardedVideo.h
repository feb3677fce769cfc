#pragma once
// A rewarded video of the second ad network: when it is watched to its end OnAdRewarded
// reports the reward's amount and type before it closes.

#include <functional>
#include <string>

#include "platform/adsdk/SecondFullScreenAd.h"

namespace kerbside {

class SecondRewardedVideo : public SecondFullScreenAd {
 public:
  // What every reward of this game's ad unit is worth, as the network reports it.
  static constexpr double kRewardAmount = 1.0;
  static constexpr const char* kRewardType = "Reward";

  explicit SecondRewardedVideo(std::string adUnitId) : SecondFullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}

  std::function<void()> OnAdStarted;
  std::function<void(double amount, const std::string& type)> OnAdRewarded;

 protected:
  void Started() override { Fire(OnAdStarted); }
  void Rewarded() override { Fire(OnAdRewarded, kRewardAmount, std::string(kRewardType)); }
};

}  // namespace kerbside
