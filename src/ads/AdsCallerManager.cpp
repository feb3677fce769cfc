/*
 * Serves interstitials, rewarded videos and a top banner from one manager that outlives scene
 * changes. Awake settles which instance serves, Start initialises two ad services and preloads,
 * and Update then polls preference flags and RewardHandOver for requests while online. An ad being
 * shown moves from its ready slot to a shown slot, so another can load beside it. Finished ads
 * pass through retired_ until LateUpdate, and the outcome of a rewarded video goes back through
 * RewardHandOver.
 */
#include "ads/AdsCallerManager.h"

#include <fmt/format.h>

#include "ads/AdConditions.h"
#include "ads/CustomAnalytics.h"
#include "ads/FbAdsManager.h"
#include "ads/RewardHandOver.h"
#include "platform/adsdk/SecondAdNetwork.h"
#include "platform/adsdk/VideoAdService.h"
#include "platform/device/Device.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {
namespace {

// The interstitial requests, served at most one a frame in this order.
constexpr const char* kLoadAdKey = "LoadAdCallDB";
constexpr const char* kPauseAdKey = "PauseAdCallDB";
constexpr const char* kLevelCompleteAdKey = "LvlCompleteAdCallDB";
constexpr const char* kLevelFailedAdKey = "LvlFailedAdCallDB";

// Both sides must reach their minimum, and an exact match passes. ShowBanner and HideBanner share
// this test, so on a smaller screen neither touches the banner.
bool ScreenFitsBanner() {
  if (!Device::HasCurrent()) return false;
  const ScreenSize screen = Device::Current().screenSize();
  return screen.width >= AdsCallerManager::kBannerScreenWidth && screen.height >= AdsCallerManager::kBannerScreenHeight;
}

}  // namespace

// The strings are separate from the method names: renaming a method does not change the name it is
// bound under, odd spellings included.
void AdsCallerManager::Bind(Bindings& b) {
  b.Add("ShowBanner", &AdsCallerManager::ShowBanner);
  b.Add("HideBanner", &AdsCallerManager::HideBanner);
  b.Add("InitBanner", &AdsCallerManager::InitBanner);
  b.Add("PauseAdCall", &AdsCallerManager::PauseAdCall);
  b.Add("LoadAdCall", &AdsCallerManager::LoadAdCall);
  b.Add("IntestritialAdCall", &AdsCallerManager::IntestritialAdCall);
  b.Add("LevelCompleteAdCall", &AdsCallerManager::LevelCompleteAdCall);
  b.Add("LevelFailedAdCall", &AdsCallerManager::LevelFailedAdCall);
  b.Add("RewardedAdShowMultiple", &AdsCallerManager::RewardedAdShowMultiple);
  b.Add("ShowInterstitial", &AdsCallerManager::ShowInterstitial);
  b.Add("ShowRewardBasedVideo", &AdsCallerManager::ShowRewardBasedVideo);
  b.Add("RequestInterstitial", &AdsCallerManager::RequestInterstitial);
  b.Add("RequestRewardBasedVideo", &AdsCallerManager::RequestRewardBasedVideo);
  b.Add("ShowAd", &AdsCallerManager::ShowAd);
}

// Falls back to a scene search when no instance is recorded, and adopts what it finds just as
// Awake would. Callers must handle null when the scene has no manager.
AdsCallerManager* AdsCallerManager::Instance() {
  if (AdsCallerManager* current = _instance.get()) return current;
  AdsCallerManager* found = FindObjectOfType<AdsCallerManager>();
  if (!found) return nullptr;
  _instance = found;
  DontDestroyOnLoad(found->gameObject());
  return found;
}

// ---------------------------------------------------------------- start-up

void AdsCallerManager::Awake() {
  if (_instance && !IsTheInstance()) {
    // A copy in a later scene: the first one keeps serving, and its pending reward stays.
    Destroy(gameObject());
    return;
  }
  _instance = this;
  DontDestroyOnLoad(gameObject());
  // The ids must be in place before Start, because its initialisation and ad requests read them.
  activeIds = androidIds;
  RammmSize = 512;
  // Clears an outcome left in the preferences by an earlier run, so it is not taken for the result
  // of a new request.
  Prefs::SetInt(RewardHandOver::kOutcomeKey, RewardHandOver::kNothing);
}

void AdsCallerManager::Start() {
  // When offline at start, nothing is preloaded; ServeInterstitial and RewardedAdShowMultiple
  // request an ad later if they find their slot empty.
  if (!IsTheInstance() || !AdConditions::Online()) return;
  BannerAdCounter = 2;
  SecondAdNetwork::Initialize(activeIds.appId, CustomAnalytics::getConsentValue());
  InitialiseVideoService();
  RequestRewardBasedVideo();
  RequestInterstitial();
}

void AdsCallerManager::OnDestroy() {
  // A destroyed copy must not clear the pointer to the manager that is still serving.
  if (IsTheInstance()) _instance.reset();
}

// Runs again after a video that was not skipped and when ShowAd finds none ready, reading the
// consent anew each time.
void AdsCallerManager::InitialiseVideoService() {
  VideoAdService::Initialize(activeIds.videoGameId, false, CustomAnalytics::getConsentValue());
}

// ---------------------------------------------------------------- every frame

void AdsCallerManager::Update() {
  if (!IsTheInstance()) return;
  // The banner's load callback sets 1, which lasts until the next Update turns it into 2; a failed
  // load sets 0.
  if (BannerAdCounter == 1) BannerAdCounter = 2;
  if (!AdConditions::Online()) {
    // A reward asked for while offline cannot be served; it must not be paid later for
    // whatever placement asks next.
    if (RewardHandOver::RequestPending()) RewardHandOver::NotEarned("offline");
    return;
  }
  // Low memory holds back just the interstitial flags, which stay set; rewarded requests below are
  // still served.
  if (AdConditions::EnoughMemory(RammmSize)) {
    // With the load and pause flags both at 1, this frame lowers the first and the next frame
    // serves the second.
    if (Prefs::GetInt(kLoadAdKey) == 1) {
      Prefs::SetInt(kLoadAdKey, 0);
      LoadAdCall();
    } else if (Prefs::GetInt(kPauseAdKey) == 1) {
      Prefs::SetInt(kPauseAdKey, 0);
      PauseAdCall();
    } else if (Prefs::GetInt(kLevelCompleteAdKey) == 1) {
      Prefs::SetInt(kLevelCompleteAdKey, 0);
    } else if (Prefs::GetInt(kLevelFailedAdKey) == 1) {
      Prefs::SetInt(kLevelFailedAdKey, 0);
    }
  }
  if (RewardHandOver::RequestPending()) {
    // Cleared before the show, so one request leads to one attempt even if the video runs over
    // many frames.
    RewardHandOver::ClearRequest();
    if (FbAdsManager* ads = FbAdsManager::instance.get()) {
      ads->ShowRewardedVideo();
    } else {
      // Whoever asked still gets an answer when there is nobody to show the video.
      RewardHandOver::NotEarned("no ad manager in the scene");
    }
  }
}

// Ads own the callbacks that retire them, so destroying one at that moment would free the function
// still running. Clearing here puts the release outside those callbacks.
void AdsCallerManager::LateUpdate() { retired_.Clear(); }

void AdsCallerManager::OnEventRaised() {
  HideBanner();
  GameEventListenerMB::OnEventRaised();
}

// ---------------------------------------------------------------- interstitials

void AdsCallerManager::LoadAdCall() {
  // The menu's interstitial request is recorded, and no ad is shown for it.
}

void AdsCallerManager::PauseAdCall() { ServeInterstitial("PUSEDB"); }
void AdsCallerManager::LevelCompleteAdCall() { ServeInterstitial("CompleteAdDB"); }
void AdsCallerManager::LevelFailedAdCall() { ServeInterstitial("FailedAdDB"); }

// With an empty slot the call just starts a load, and the key keeps its value. Otherwise the key
// flips between 0 and 1, even if neither service had an ad ready; any other stored value stops the
// call before showing.
void AdsCallerManager::ServeInterstitial(const char* key) {
  if (!interstitial) {
    RequestInterstitial();
    return;
  }
  const int old = Prefs::GetInt(key);
  if (old != 0 && old != 1) return;
  if (interstitial->IsLoaded()) {
    ShowSecondInterstitial();
    // A successful show has emptied the slot, so this loads the next ad without disturbing the one
    // on screen.
    RequestInterstitial();
  } else if (VideoAdService::IsReady("video")) {
    VideoAdService::Show("video");
  }
  Prefs::SetInt(key, 1 - old);
}

void AdsCallerManager::ShowSecondInterstitial() {
  // If Show refuses, the ad stays in its ready slot. The previous shown ad is retired before the
  // move, since plain assignment would destroy it on the spot.
  if (!interstitial || !interstitial->Show()) return;
  retired_.Retire(shownInterstitial_);
  shownInterstitial_ = std::move(interstitial);
}

// Unlike ServeInterstitial, this has no fallback to the video service and touches no preference
// key.
void AdsCallerManager::IntestritialAdCall() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  ShowSecondInterstitial();
  RequestInterstitial();
}

// Loads no replacement after showing; the slot stays empty until something calls
// RequestInterstitial.
void AdsCallerManager::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    ShowSecondInterstitial();
  } else {
    Debug::Log("Interstitial is not ready yet");
  }
}

void AdsCallerManager::RequestInterstitial() {
  // Drops an ad still waiting here, loaded or not. One on screen lives in shownInterstitial_ and
  // is unaffected.
  interstitial.reset();
  interstitial = std::make_unique<SecondInterstitial>(activeIds.interstitialId);
  SecondInterstitial* ad = interstitial.get();
  // The raw pointer is compared, never followed. A late callback from an older ad therefore cannot
  // retire a newer one that has taken the shown slot.
  auto retireIfShown = [this, ad] {
    if (shownInterstitial_.get() == ad) retired_.Retire(shownInterstitial_);
  };
  ad->OnAdLoaded = [] { Debug::Log("HandleInterstitialLoaded event received"); };
  ad->OnAdFailedToLoad = [](const std::string& message) {
    Debug::Log("HandleInterstitialFailedToLoad event received with message: " + message);
  };
  ad->OnAdFailedToShow = [retireIfShown](const std::string& message) {
    Debug::Log("HandleInterstitialFailedToShow event received with message: " + message);
    retireIfShown();
  };
  ad->OnAdOpening = [] { Debug::Log("HandleInterstitialOpened event received"); };
  ad->OnAdClosed = [retireIfShown] {
    Debug::Log("HandleInterstitialClosed event received");
    retireIfShown();
  };
  ad->OnAdLeavingApplication = [] { Debug::Log("HandleInterstitialLeftApplication event received"); };
  // Loading starts after the callbacks are attached, so even an immediate result is heard.
  ad->LoadAd(CreateAdRequest());
}

// ---------------------------------------------------------------- rewarded videos

void AdsCallerManager::RequestRewardBasedVideo() {
  rewardBasedVideo.reset();
  rewardBasedVideo = std::make_unique<SecondRewardedVideo>(activeIds.rewardedId);
  SubscribeRewardedVideo(*rewardBasedVideo);
  rewardBasedVideo->LoadAd(CreateAdRequest());
}

void AdsCallerManager::SubscribeRewardedVideo(SecondRewardedVideo& video) {
  // Failure and closing both lead here, and the first to arrive clears the in-flight flag so the
  // second does nothing. Rewarded then closed reports Earned alone; closed without a reward
  // reports NotEarned.
  auto ended = [this](const char* reason) {
    if (!rewardInFlight_) return;
    rewardInFlight_ = false;
    retired_.Retire(shownRewarded_);
    if (!rewardEarned_) RewardHandOver::NotEarned(reason);
  };
  video.OnAdLoaded = [] { Debug::Log("HandleRewardBasedVideoLoaded event received"); };
  video.OnAdFailedToLoad = [](const std::string& message) {
    Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  };
  video.OnAdFailedToShow = [ended](const std::string& message) {
    Debug::Log("HandleRewardBasedVideoFailedToShow event received with message: " + message);
    ended("the video could not be shown");
  };
  video.OnAdOpening = [] { Debug::Log("HandleRewardBasedVideoOpened event received"); };
  video.OnAdStarted = [] { Debug::Log("HandleRewardBasedVideoStarted event received"); };
  video.OnAdClosed = [ended] {
    Debug::Log("HandleRewardBasedVideoClosed event received");
    ended("closed before its end");
  };
  // Amount and type are just logged; the hand-over is told that a reward was earned, not how much.
  video.OnAdRewarded = [this](double amount, const std::string& type) {
    Debug::Log(fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", amount, type));
    rewardEarned_ = true;
    RewardHandOver::Earned();
  };
  video.OnAdLeavingApplication = [] { Debug::Log("HandleRewardBasedVideoLeftApplication event received"); };
}

void AdsCallerManager::ShowRewardBasedVideo() {
  // A second show would overwrite the video and the earned flag that the running one's callbacks
  // depend on.
  if (rewardInFlight_) return;
  if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded() || !rewardBasedVideo->Show()) {
    Debug::Log("Reward based video ad is not ready yet");
    return;
  }
  rewardEarned_ = false;
  rewardInFlight_ = true;
  shownRewarded_ = std::move(rewardBasedVideo);
}

// An empty slot starts a load and shows nothing this time, a loaded video is shown, and one still
// loading gives way to the other service.
void AdsCallerManager::RewardedAdShowMultiple() {
  if (!rewardBasedVideo) {
    RequestRewardBasedVideo();
  } else if (rewardBasedVideo->IsLoaded()) {
    ShowRewardBasedVideo();
  } else {
    ShowAd("rewardedVideo");
  }
}

void AdsCallerManager::ShowAd(const std::string& zone) {
  if (VideoAdService::IsReady(zone)) {
    // Set before Show, so the state is right even if the result arrives during the call.
    rewardInFlight_ = true;
    rewardEarned_ = false;
    // The callback may outlast the manager, so it holds a Ref and checks it instead of capturing
    // this.
    Ref<AdsCallerManager> self(this);
    VideoAdService::Show(zone, [self](ShowResult result) {
      if (AdsCallerManager* manager = self.get()) manager->AdCallbackhandler(result);
    });
    return;
  }
  // Reports the failure first, then prepares both services again for a later request.
  RewardHandOver::NotEarned("no video ready for \"" + zone + "\"");
  InitialiseVideoService();
  RequestRewardBasedVideo();
}

void AdsCallerManager::AdCallbackhandler(ShowResult result) {
  rewardInFlight_ = false;
  RewardHandOver::FromVideoService(result);
  // A skipped video leaves the services and the waiting rewarded ad as they are; other results set
  // up both again.
  if (result == ShowResult::Skipped) return;
  InitialiseVideoService();
  RequestRewardBasedVideo();
}

Routine AdsCallerManager::WaitForAd() {
  // Restoring the saved scale instead of 1 keeps a game that was already paused at 0 paused
  // afterwards.
  const float scale = Time::timeScale;
  Time::timeScale = 0.0f;
  while (VideoAdService::isShowing()) co_await NextFrame{};
  Time::timeScale = scale;
}

// ---------------------------------------------------------------- requests and banner

SecondAdRequest AdsCallerManager::CreateAdRequest() const {
  // Built anew for each banner, interstitial and rewarded load, so a changed consent takes effect
  // with the next load.
  SecondAdRequest request;
  request.testDevices = {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"};
  request.keywords = {"game"};
  request.tagForChildDirectedTreatment = false;
  request.extras = {{"color_bg", "9B30FF"}};
  // The player's own consent travels with every request; no made-up age or gender does.
  request.consent = CustomAnalytics::getConsentValue();
  return request;
}

void AdsCallerManager::InitBanner() {
  Debug::LogError("LoadingBanner111");
  if (!AdConditions::Online() || !AdConditions::EnoughMemory(RammmSize)) return;
  // An earlier banner is handed to retired_ and replaced; the new one must still be shown through
  // ShowBanner.
  retired_.Retire(bannerView);
  bannerView = std::make_unique<SecondBannerView>(activeIds.bannerId, SecondBannerView::kBanner, BannerPosition::Top);
  bannerView->OnAdLoaded = [] {
    Debug::Log("HandleAdLoaded event received");
    // Needs no capture because the counter is static, so this callback does not depend on a living
    // manager.
    BannerAdCounter = 1;
  };
  bannerView->OnAdFailedToLoad = [](const std::string& message) {
    Debug::Log("HandleFailedToReceiveAd event received with message: " + message);
    BannerAdCounter = 0;
  };
  bannerView->OnAdOpening = [] { Debug::Log("HandleAdOpened event received"); };
  bannerView->OnAdClosed = [] { Debug::Log("HandleAdClosed event received"); };
  bannerView->OnAdLeavingApplication = [] { Debug::Log("HandleAdLeftApplication event received"); };
  bannerView->LoadAd(CreateAdRequest());
}

void AdsCallerManager::ShowBanner() {
  if (!ScreenFitsBanner() || !bannerView) return;
  bannerView->Show();
  // Records that Show was called, not that an ad has finished loading.
  IsBannerActive = true;
}

void AdsCallerManager::HideBanner() {
  if (!ScreenFitsBanner() || !bannerView) return;
  bannerView->Hide();
  IsBannerActive = false;
}

nlohmann::json AdsCallerManager::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  j["instance"] = IsTheInstance();
  j["BannerAdCounter"] = BannerAdCounter;
  j["IsBannerActive"] = IsBannerActive;
  j["banner"] = bannerView != nullptr;
  // False both for an empty slot and for an ad still loading.
  j["interstitialLoaded"] = interstitial && interstitial->IsLoaded();
  j["rewardedLoaded"] = rewardBasedVideo && rewardBasedVideo->IsLoaded();
  j["rewardInFlight"] = rewardInFlight_;
  return j;
}

}  // namespace kerbside
