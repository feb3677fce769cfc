#pragma once
// The one persistent ad component: owns the second ad network, serves every frame the ad
// requests that the ad-call bookkeeping leaves in the settings store, raises the reward
// event, and offers the second network's banner as the fallback of the primary one. It lives
// in the boot scene and survives scene changes; a later copy destroys itself. It listens to
// one event channel, which hides its banner.

#include <memory>
#include <string>
#include <vector>

#include "core/GameEvent.h"
#include "core/GameEventListenerMB.h"
#include "ads/RetiredAds.h"
#include "platform/adsdk/AdTypes.h"
#include "platform/adsdk/SecondAdRequest.h"
#include "platform/adsdk/SecondBannerView.h"
#include "platform/adsdk/SecondInterstitial.h"
#include "platform/adsdk/SecondRewardedVideo.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace kerbside {

class AdsCallerManager : public GameEventListenerMB {
 public:
  // The second network's ids of one platform.
  struct Ids {
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
    std::string videoGameId;
  };

  // The least screen on which the second network's banner is shown or hidden.
  static constexpr int kBannerScreenWidth = 1280;
  static constexpr int kBannerScreenHeight = 720;

  static inline Ref<AdsCallerManager> _instance;
  // The single instance; when none is set, the first one found in the open scenes becomes it
  // and survives scene changes. Null when there is none.
  static AdsCallerManager* Instance();
  // 1 right after the second network's banner loaded, 0 after it failed, 2 once acknowledged.
  static inline int BannerAdCounter = 0;

  static void Bind(Bindings& b);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnEventRaised() override;
  nlohmann::json Inspect() const override;

  // --- bound, and called by FbAdsManager ---
  void ShowBanner();
  void HideBanner();
  void InitBanner();
  void PauseAdCall();
  void LoadAdCall();
  void IntestritialAdCall();
  void LevelCompleteAdCall();
  void LevelFailedAdCall();
  void RewardedAdShowMultiple();
  void ShowInterstitial();
  void ShowRewardBasedVideo();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  SecondAdRequest CreateAdRequest() const;
  void ShowAd(const std::string& zone);
  void AdCallbackhandler(ShowResult result);
  // Stands the game still while the video ad service shows an ad. Nothing starts it.
  Routine WaitForAd();

  // --- set in the scene ---
  Ids androidIds;
  Ids iosIds;
  std::shared_ptr<GameEvent> onRewardComplete;

  // --- run time ---
  Ids activeIds;
  int RammmSize = 512;
  bool IsBannerActive = false;
  std::unique_ptr<SecondBannerView> bannerView;
  std::unique_ptr<SecondInterstitial> interstitial;
  std::unique_ptr<SecondRewardedVideo> rewardBasedVideo;

  bool rewardInFlight() const { return rewardInFlight_; }

 private:
  bool IsTheInstance() const { return _instance.get() == this; }
  // The pause, level-complete and level-failed interstitials: one per call, alternating
  // the stored toggle `key` between 0 and 1.
  void ServeInterstitial(const char* key);
  void ShowSecondInterstitial();
  void SubscribeRewardedVideo(SecondRewardedVideo& video);
  void InitialiseVideoService();

  std::unique_ptr<SecondInterstitial> shownInterstitial_;
  std::unique_ptr<SecondRewardedVideo> shownRewarded_;
  RetiredAds retired_;  // cleared in LateUpdate
  bool rewardInFlight_ = false;
  bool rewardEarned_ = false;
};

}  // namespace kerbside
