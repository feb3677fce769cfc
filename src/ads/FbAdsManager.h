#pragma once
// The primary ad network's banner, interstitial and rewarded video, with the video ad
// service as the fallback for both full-screen kinds. One per scene that asks for ads (the
// menu and the level scene); it publishes itself in `instance` while it lives, and its ads go
// with it, so the menu's banner leaves with the menu.
//
// A rewarded video pays only when it reports the reward (the primary video's completion or
// the service's Finished): "RewardWacthed" becomes 1 then, and 2 when the video is closed,
// skipped, fails or cannot be had. One request shows one video: while a rewarded video is on
// screen a second request only clears its key.

#include <memory>
#include <string>
#include <vector>

#include "ads/RetiredAds.h"
#include "platform/adsdk/AdTypes.h"
#include "platform/adsdk/PrimaryBanner.h"
#include "platform/adsdk/PrimaryInterstitial.h"
#include "platform/adsdk/PrimaryRewardedVideo.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

enum class ScreenOrientation { Portrait, Landscape };

class FbAdsManager : public Behaviour {
 public:
  // The manager of the open scene; empty when there is none.
  static inline Ref<FbAdsManager> instance;

  static void Bind(Bindings& b);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  nlohmann::json Inspect() const override;

  // --- bound, and called by the menu, the level and the ad-call bookkeeping ---
  void loadAllAds();
  void loadAndShowBanner();
  void LoadBanner();
  virtual void LoadInterstitial();
  virtual void ShowInterstitial();
  virtual void LoadRewardedVideo();
  virtual void ShowRewardedVideo();
  void ShowAd(const std::string& zone);
  void AdCallbackhandler(ShowResult result);
  // The ad network's test scenes, when the build has them.
  void NextSceneRewar();
  void NextSceneINter();

  // --- set in the scene ---
  std::string bannerId;
  std::string InterId;
  std::string RewardId;
  std::string videoGameId;

  // --- run time ---
  std::unique_ptr<PrimaryBanner> adView;
  BannerPosition currentAdViewPosition = BannerPosition::Top;
  ScreenOrientation currentScreenOrientation = ScreenOrientation::Landscape;
  std::unique_ptr<PrimaryInterstitial> interstitialAd;
  bool isLoaded = false;
  bool didClose = false;
  std::unique_ptr<PrimaryRewardedVideo> rewardedVideoAd;
  bool isLoaded1 = false;
  bool didClose1 = false;

  // A rewarded video (of either source) is on screen and has not yet told its outcome.
  bool rewardInFlight() const { return rewardInFlight_; }

 private:
  void OnRewardedVideoEnded(bool earned, const char* reason);
  void InitialiseVideoService();

  // Shown ads stay alive until they close, so a new load never cuts one short.
  std::unique_ptr<PrimaryInterstitial> shownInterstitial_;
  std::unique_ptr<PrimaryRewardedVideo> shownRewarded_;
  bool rewardInFlight_ = false;
  bool rewardEarned_ = false;
  RetiredAds retired_;  // cleared in LateUpdate
};

}  // namespace kerbside
