#pragma once
// The second ad network's SDK: started with an application id and the player's consent; its
// ads are SecondBannerView, SecondInterstitial and SecondRewardedVideo, each loaded with a
// SecondAdRequest.

#include <string>

namespace kerbside {

class SecondAdNetwork {
 public:
  static void Initialize(const std::string& appId, int consent);
  static bool IsInitialized();
};

}  // namespace kerbside
