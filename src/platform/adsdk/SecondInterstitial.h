#pragma once
// A full-screen interstitial of the second ad network for one ad unit.

#include <string>

#include "platform/adsdk/SecondFullScreenAd.h"

namespace kerbside {

class SecondInterstitial : public SecondFullScreenAd {
 public:
  explicit SecondInterstitial(std::string adUnitId) : SecondFullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

}  // namespace kerbside
