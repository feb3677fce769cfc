#pragma once
// A full-screen interstitial of the primary ad network for one placement.

#include <string>

#include "platform/adsdk/PrimaryFullScreenAd.h"

namespace kerbside {

class PrimaryInterstitial : public PrimaryFullScreenAd {
 public:
  explicit PrimaryInterstitial(std::string placementId)
      : PrimaryFullScreenAd(AdFormat::Interstitial, std::move(placementId)) {}
};

}  // namespace kerbside
