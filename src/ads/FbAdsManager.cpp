/*
 * Loads and shows the primary network's ads, with the video ad service and the second network's
 * banner as fallbacks. A full-screen ad waits in its public pointer until its show succeeds, moves
 * to a shown pointer while it plays, and goes to `retired_` when it ends, to be destroyed in
 * LateUpdate. `rewardInFlight_` covers a rewarded video from either source, and its outcome leaves
 * through RewardHandOver. A show without a loaded ad uses the fallback and starts new loads.
 */
#include "ads/FbAdsManager.h"

#include "ads/AdConditions.h"
#include "ads/AdsCallerManager.h"
#include "ads/CustomAnalytics.h"
#include "ads/RewardHandOver.h"
#include "platform/adsdk/PrimaryAdNetwork.h"
#include "platform/adsdk/VideoAdService.h"
#include "platform/device/Device.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"

namespace kerbside {

void FbAdsManager::Bind(Bindings& b) {
  b.Add("loadAllAds", &FbAdsManager::loadAllAds);
  b.Add("loadAndShowBanner", &FbAdsManager::loadAndShowBanner);
  b.Add("LoadBanner", &FbAdsManager::LoadBanner);
  b.Add("LoadInterstitial", &FbAdsManager::LoadInterstitial);
  b.Add("ShowInterstitial", &FbAdsManager::ShowInterstitial);
  b.Add("LoadRewardedVideo", &FbAdsManager::LoadRewardedVideo);
  b.Add("ShowRewardedVideo", &FbAdsManager::ShowRewardedVideo);
  b.Add("ShowAd", &FbAdsManager::ShowAd);
  b.Add("NextSceneRewar", &FbAdsManager::NextSceneRewar);
  b.Add("NextSceneINter", &FbAdsManager::NextSceneINter);
}

void FbAdsManager::Awake() {
  // The latest manager to wake takes the place without asking, so OnDestroy must check before it
  // empties it.
  instance = this;
  PrimaryAdNetwork::Initialise(CustomAnalytics::getConsentValue());
}

void FbAdsManager::Start() { InitialiseVideoService(); }

void FbAdsManager::LateUpdate() { retired_.Clear(); }

void FbAdsManager::OnDestroy() {
  // The ads go with the manager: the banner leaves the screen, and no callback comes back.
  adView.reset();
  interstitialAd.reset();
  rewardedVideoAd.reset();
  shownInterstitial_.reset();
  shownRewarded_.reset();
  retired_.Clear();
  // A newer manager may already have taken the place; leave it.
  if (instance == this) instance.reset();
}

void FbAdsManager::InitialiseVideoService() {
  VideoAdService::Initialize(videoGameId, false, CustomAnalytics::getConsentValue());
}

void FbAdsManager::loadAllAds() {
  LoadInterstitial();
  LoadRewardedVideo();
}

// ---------------------------------------------------------------- banner

void FbAdsManager::loadAndShowBanner() {
  // Only this entry checks the connection and memory; a direct call of LoadBanner skips both.
  if (AdConditions::Online() && AdConditions::EnoughMemory()) LoadBanner();
}

void FbAdsManager::LoadBanner() {
  Debug::LogError("LoadingBanner");
  adView.reset();
  adView = std::make_unique<PrimaryBanner>(bannerId, PrimaryBanner::kHeight50);
  adView->Register(gameObject());
  currentAdViewPosition = BannerPosition::Top;
  // The callback below can hold this raw pointer because it is stored in the banner itself and
  // goes when the banner goes.
  PrimaryBanner* banner = adView.get();
  adView->onLoaded = [this, banner] {
    // Without a device the orientation keeps its earlier value. A square screen counts as
    // landscape.
    if (Device::HasCurrent()) {
      const ScreenSize screen = Device::Current().screenSize();
      currentScreenOrientation = screen.width >= screen.height ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
    }
    banner->Show(currentAdViewPosition);
    Debug::Log("Banner loaded");
  };
  adView->onError = [](const std::string& error) {
    // A failed load hands the banner over to the second network; without an ad-caller manager the
    // failure is only logged.
    if (AdsCallerManager* caller = AdsCallerManager::Instance()) caller->ShowBanner();
    Debug::Log("Banner failed to load with error: " + error);
  };
  adView->onImpression = [] { Debug::Log("Banner logged impression."); };
  adView->onClick = [] { Debug::Log("Banner clicked."); };
  adView->Load();
}

// ---------------------------------------------------------------- interstitial

void FbAdsManager::LoadInterstitial() {
  interstitialAd.reset();  // an unshown one is replaced; a shown one plays on until it closes
  // The flag described the ad just dropped; left up, it would vouch for one that has not loaded
  // yet.
  isLoaded = false;
  interstitialAd = std::make_unique<PrimaryInterstitial>(InterId);
  interstitialAd->Register(gameObject());
  PrimaryInterstitial* ad = interstitialAd.get();
  ad->onLoaded = [this] {
    Debug::Log("Interstitial ad loaded.");
    isLoaded = true;
    didClose = false;
  };
  ad->onError = [](const std::string& error) { Debug::Log("Interstitial ad failed to load with error: " + error); };
  ad->onShowFailed = [this, ad](const std::string& error) {
    Debug::Log("Interstitial ad failed to show with error: " + error);
    // The comparison limits this to the ad on screen. Retiring empties `shownInterstitial_`, so a
    // second ending of the same ad finds no match, and the ad is not destroyed inside its own
    // callback.
    if (shownInterstitial_.get() == ad) retired_.Retire(shownInterstitial_);
  };
  ad->onImpression = [] { Debug::Log("Interstitial ad logged impression."); };
  ad->onClick = [] { Debug::Log("Interstitial ad clicked."); };
  ad->onClosed = [this, ad] {
    Debug::Log("Interstitial ad did close.");
    didClose = true;
    if (shownInterstitial_.get() == ad) retired_.Retire(shownInterstitial_);
  };
  ad->onActivityDestroyed = [this, ad] {
    if (!didClose) {
      Debug::Log("Interstitial activity destroyed without being closed first.");
      Debug::Log("Game should resume.");
    }
    if (shownInterstitial_.get() == ad) retired_.Retire(shownInterstitial_);
  };
  ad->Load();
}

void FbAdsManager::ShowInterstitial() {
  if (!AdConditions::Online() || !AdConditions::EnoughMemory()) return;
  // Show comes last, so it is tried only on a loaded ad. On success the ad moves out of
  // `interstitialAd`, where the next load would destroy it in mid-play. No new load starts here:
  // unless one is requested elsewhere, the next call finds `isLoaded` false and takes the fallback
  // below.
  if (isLoaded && interstitialAd && interstitialAd->Show()) {
    isLoaded = false;
    shownInterstitial_ = std::move(interstitialAd);
    return;
  }
  // Shown directly and not through ShowAd, which would write a reward outcome for a plain
  // interstitial.
  if (VideoAdService::IsReady("video")) VideoAdService::Show("video");
  LoadInterstitial();
  LoadRewardedVideo();
}

// ---------------------------------------------------------------- rewarded video

void FbAdsManager::LoadRewardedVideo() {
  rewardedVideoAd.reset();
  isLoaded1 = false;
  rewardedVideoAd = std::make_unique<PrimaryRewardedVideo>(RewardId);
  rewardedVideoAd->Register(gameObject());
  PrimaryRewardedVideo* ad = rewardedVideoAd.get();
  ad->onLoaded = [this] {
    Debug::Log("RewardedVideo ad loaded.");
    isLoaded1 = true;
    didClose1 = false;
  };
  ad->onError = [](const std::string& error) { Debug::Log("RewardedVideo ad failed to load with error: " + error); };
  ad->onShowFailed = [this](const std::string& error) {
    Debug::Log("RewardedVideo ad failed to show with error: " + error);
    // Ignored while `rewardInFlight_` is still false, so a failure reported before the show is
    // accepted leaves the outcome to the fallback.
    OnRewardedVideoEnded(false, "the video could not be shown");
  };
  ad->onImpression = [] { Debug::Log("RewardedVideo ad logged impression."); };
  ad->onClick = [] { Debug::Log("RewardedVideo ad clicked."); };
  ad->onComplete = [this] {
    Debug::Log("RewardedVideo ad complete.");
    // The reward is handed over at completion, before the video closes. The flag lets the later
    // close end the video without reporting a missed reward.
    rewardEarned_ = true;
    RewardHandOver::Earned();
  };
  ad->onServerValidated = [] { Debug::Log("Rewarded video ad validated by server"); };
  ad->onServerValidationFailed = [] { Debug::Log("Rewarded video ad not validated, or no response from server"); };
  ad->onClosed = [this] {
    Debug::Log("Rewarded video ad did close.");
    didClose1 = true;
    // Completed and then closed: `earned` is true and nothing more is written. Closed early: it is
    // false and NotEarned runs.
    OnRewardedVideoEnded(rewardEarned_, "closed before its end");
  };
  ad->onActivityDestroyed = [this] {
    if (!didClose1) {
      Debug::Log("Rewarded video activity destroyed without being closed first.");
      Debug::Log("Game should resume. User should not get a reward.");
    }
    OnRewardedVideoEnded(rewardEarned_, "the video went away before its end");
  };
  ad->Load();
}

void FbAdsManager::ShowRewardedVideo() {
  // Checked before the other conditions, because their NotEarned would write an outcome while the
  // playing video has yet to give its own.
  if (rewardInFlight_) {
    // The same request handed over again: the video on screen answers it.
    Debug::Log("RewardedVideo: a video is already showing for this request");
    RewardHandOver::ClearRequest();
    return;
  }
  if (!AdConditions::Online()) {
    RewardHandOver::NotEarned("offline");
    return;
  }
  if (!AdConditions::EnoughMemory()) {
    RewardHandOver::NotEarned("not enough memory");
    return;
  }
  RewardHandOver::ClearRequest();  // this request is being served
  // A true left from the previous video would make an early close of this one pass as earned, and
  // the asking screen would get no outcome.
  rewardEarned_ = false;
  if (isLoaded1 && rewardedVideoAd && rewardedVideoAd->Show()) {
    isLoaded1 = false;
    shownRewarded_ = std::move(rewardedVideoAd);
    rewardInFlight_ = true;
    return;
  }
  // ShowAd either starts a video or reports NotEarned, so the request is answered in both cases.
  // The loads after it prepare the primary ads for the next request.
  ShowAd("rewardedVideo");
  LoadInterstitial();
  LoadRewardedVideo();
}

void FbAdsManager::OnRewardedVideoEnded(bool earned, const char* reason) {
  // Only the first ending counts. A close followed by the activity's destruction reports once,
  // since the first call lowers the flag.
  if (!rewardInFlight_) return;
  rewardInFlight_ = false;
  retired_.Retire(shownRewarded_);
  if (!earned) RewardHandOver::NotEarned(reason);
}

void FbAdsManager::ShowAd(const std::string& zone) {
  if (VideoAdService::IsReady(zone)) {
    // Raised before Show: if the result arrived inside that call, raising it afterwards would
    // leave it up and block later requests.
    rewardInFlight_ = true;
    // The result may come after the manager has gone with its scene, so the callback holds a Ref
    // and checks it instead of capturing `this`.
    Ref<FbAdsManager> self(this);
    VideoAdService::Show(zone, [self](ShowResult result) {
      if (FbAdsManager* manager = self.get()) manager->AdCallbackhandler(result);
    });
    return;
  }
  // Any zone passed here counts as rewarded. When none is ready the request is answered at once,
  // and the service is initialised again for a later try.
  RewardHandOver::NotEarned("no video ready for \"" + zone + "\"");
  InitialiseVideoService();
}

void FbAdsManager::AdCallbackhandler(ShowResult result) {
  rewardInFlight_ = false;
  RewardHandOver::FromVideoService(result);
  // Finished and Failed initialise the service again; a skip does not.
  if (result != ShowResult::Skipped) InitialiseVideoService();
}

void FbAdsManager::NextSceneRewar() { SceneManager::LoadScene("RewardedVideoAdScene"); }

void FbAdsManager::NextSceneINter() { SceneManager::LoadScene("InterstitialAdScene"); }

nlohmann::json FbAdsManager::Inspect() const {
  auto j = Behaviour::Inspect();
  j["banner"] = adView != nullptr;
  j["isLoaded"] = isLoaded;
  j["didClose"] = didClose;
  j["isLoaded1"] = isLoaded1;
  j["didClose1"] = didClose1;
  j["rewardInFlight"] = rewardInFlight_;
  return j;
}

}  // namespace kerbside
