#pragma once
// The primary ad network's SDK: started once with the player's consent; its banner,
// interstitial and rewarded video are PrimaryBanner, PrimaryInterstitial and
// PrimaryRewardedVideo.

namespace kerbside {

class PrimaryAdNetwork {
 public:
  // `consent` is the player's stored consent; it decides whether ads may be personalised.
  static void Initialise(int consent);
  static bool IsInitialised();
};

}  // namespace kerbside
