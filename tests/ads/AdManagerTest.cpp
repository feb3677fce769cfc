// The ad manager and the ad-caller manager over the simulated networks: when a rewarded
// video pays, one video per request, requests that cannot be served, the pause ads, the
// fallback banner, a duplicate manager, consent, and the house-ad screen's close button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsCallerManager.h"
#include "ads/BannerCameraAdjustment.h"
#include "ads/CustomAnalytics.h"
#include "ads/FbAdsManager.h"
#include "ads/HouseAdScreen.h"
#include "ads/ZORAdCaller.h"
#include "core/GameEventListener.h"
#include "platform/adsdk/AdSimulation.h"
#include "platform/adsdk/VideoAdService.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Tests step a simulated world and read the results back from Prefs, the log and AdSimulation. A
// request enters through ZORAdCaller::SetAdCall, reaches the level's FbAdsManager at once and, if
// its key is still set, the AdsCallerManager on a later step. The answer to a rewarded request
// lands in RewardWacthed: 1 for an earned reward, 2 for none, with 0 written by the tests
// beforehand as "no answer yet". Network behaviour has to be set before the ads are loaded. Time
// moves only when a test steps the world, so a check can sit before, during or after an ad.
constexpr float kAdSeconds = 2.0f;

class AdManagerTest : public ::testing::Test {
 protected:
  // The counter, the consent and the last location are static and outlive a test's world, so they
  // are put back here; otherwise the result would depend on which test ran before. The world
  // member is already built when this body runs, so the simulation can be configured.
  AdManagerTest() {
    AdsCallerManager::BannerAdCounter = 0;
    CustomAnalytics::ConsentValue = -1;
    ZORAdCaller::lastAdLocation = AdLocation::MainMenu;
    Set(AdNetwork::Primary, AdOutcome::Completed);
    Set(AdNetwork::Second, AdOutcome::Completed);
    Set(AdNetwork::Video, AdOutcome::Completed);
  }

  static AdSimulation& sim() { return AdSimulation::Current(); }
  // Every simulated ad lasts kAdSeconds, which lets the tests derive their waiting times from that
  // one constant.
  static void Set(AdNetwork network, AdOutcome outcome, float fill = 1.0f) {
    sim().SetBehaviour(network, {fill, 0.2f, outcome, kAdSeconds});
  }
  // The default -1 keeps a key that was never written apart from a 0 that a test wrote.
  static int Outcome() { return Prefs::GetInt("RewardWacthed", -1); }

  // The level's ad manager, and the boot scene's persistent ad-caller manager.
  FbAdsManager& Primary() { return world.Create("AdsManager").AddComponent<FbAdsManager>(); }
  AdsCallerManager& Caller(const std::string& name = "Ads") {
    GameObject& go = world.Create(name);
    auto& caller = go.AddComponent<AdsCallerManager>();
    // Ids and event are assigned before the next step, because that step runs Start.
    caller.androidIds = {"app", "banner-unit", "inter-unit", "reward-unit", "video-game"};
    caller.onRewardComplete = rewardComplete;
    return caller;
  }
  // Both managers with their ads loaded.
  void Ready(FbAdsManager*& ads, AdsCallerManager*& caller) {
    // Both managers exist before the single step, so both have started when the loads are
    // requested. The 0.3 s that follow let the loads finish.
    caller = &Caller();
    ads = &Primary();
    world.Step();  // Start
    ads->loadAllAds();
    world.StepSeconds(0.3f);
  }
  // The networks of the ads that took the screen, in order, while `seconds` pass.
  std::vector<AdNetwork> Watch(float seconds) {
    // An ad counts as new when nothing was playing the frame before or when its elapsed time fell.
    // With 2 s ads back to back, elapsed drops from nearly 2 to nearly 0 with no idle frame
    // between, and that drop is the sign of the second ad. An ad already on screen at the call is
    // counted too.
    std::vector<AdNetwork> seen;
    float lastElapsed = -1.0f;
    world.StepUntil(
        [&] {
          auto p = sim().playing();
          if (p && (p->elapsed < lastElapsed || lastElapsed < 0.0f)) seen.push_back(p->network);  // a new ad began
          lastElapsed = p ? p->elapsed : -1.0f;
          // Never satisfied, so the stepping runs for the whole of `seconds`.
          return false;
        },
        seconds);
    return seen;
  }

  TestWorld world;
  // Handed to the managers that Caller makes, so a listener registered on it hears their rewards.
  std::shared_ptr<GameEvent> rewardComplete = std::make_shared<GameEvent>("onRewardComplete");
};

TEST_F(AdManagerTest, ARewardedVideoWritesItsOutcomeOnlyWhenItEnds) {
  struct Case {
    const char* name;
    AdOutcome primary;
    AdOutcome video;
    int outcome;
    bool plays = true;  // false: the video cannot be shown and answers at once
  };
  // The first four rows leave the video service able to pay, so a 2 there also proves that it did
  // not step in after the primary ad was skipped, closed or failed. The last three give the
  // primary no fill, which sends the request to the video service.
  const std::vector<Case> cases = {
      {"primary watched", AdOutcome::Completed, AdOutcome::Completed, 1},
      {"primary skipped", AdOutcome::Skipped, AdOutcome::Completed, 2},
      {"primary closed early", AdOutcome::ClosedEarly, AdOutcome::Completed, 2},
      {"primary cannot show", AdOutcome::Failed, AdOutcome::Completed, 2, false},
      {"fallback finished", AdOutcome::NoFill, AdOutcome::Completed, 1},
      {"fallback skipped", AdOutcome::NoFill, AdOutcome::Skipped, 2},
      {"fallback failed", AdOutcome::NoFill, AdOutcome::Failed, 2, false},
  };
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(AdNetwork::Primary, c.primary);
    Set(AdNetwork::Video, c.video);
    // Created once, after the first row's behaviour is set, since Ready already loads ads. Later
    // rows reuse the same managers.
    if (!ads) Ready(ads, caller);
    // Loads again on both services, because the previous row may have spent its ad and this row
    // needs one with its own outcome.
    ads->LoadRewardedVideo();
    VideoAdService::Initialize("video-game", false, 0);
    world.StepSeconds(0.3f);
    Prefs::SetInt("RewardWacthed", 0);
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelClearReward, true);
    EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 0) << "the request is being served";
    world.Step(2);  // the ad-caller manager's hand-over of the same request
    if (c.plays) {
      EXPECT_EQ(Outcome(), 0) << "nothing is paid while the video plays";
      EXPECT_TRUE(ads->rewardInFlight());
    }
    // 2.2 s, just past the end of a 2 s video.
    world.StepSeconds(kAdSeconds + 0.2f);
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_FALSE(ads->rewardInFlight());
    EXPECT_FALSE(sim().isShowing()) << "one request, one video";
    // Long enough for a second serving of the same request or a late callback to show itself.
    world.StepSeconds(1.0f);
    EXPECT_EQ(Outcome(), c.outcome) << "and nothing afterwards changes it";
  }
  // The log gathers lines over all rows, so these are checked once after the loop.
  EXPECT_TRUE(world.LogContains("Ad skipped. Son, I am dissapointed in you"));
  EXPECT_TRUE(world.LogContains("I swear this has never happened to me before"));
}

TEST_F(AdManagerTest, TheRewardEventIsRaisedOncePerEarnedReward) {
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  Ready(ads, caller);
  int raised = 0;
  GameEventListener listener(rewardComplete);
  listener.AddTarget([&] { ++raised; });
  listener.RegisterSelf();
  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::MenuReward, true);
  world.StepSeconds(kAdSeconds + 0.3f);
  EXPECT_EQ(Outcome(), 1);
  EXPECT_EQ(raised, 1);
  // The listener is a local and the fixture's event outlives it, so it has to leave the event
  // before going out of scope.
  listener.UnregisterSelf();
}

TEST_F(AdManagerTest, WithNoVideoAnywhereTheRequestWritesTwoAtOnceAndIsNotServedLater) {
  Set(AdNetwork::Primary, AdOutcome::NoFill);
  Set(AdNetwork::Video, AdOutcome::NoFill);
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  Ready(ads, caller);
  // Counted after Ready, so that the managers' own start does not count as the restart.
  const int inits = sim().initialiseCount(AdNetwork::Video);
  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelClearReward, true);
  // No step lies between the request and this check: the answer is written within SetAdCall
  // itself.
  EXPECT_EQ(Outcome(), 2);
  EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 0);
  EXPECT_GT(sim().initialiseCount(AdNetwork::Video), inits) << "the service is started again";

  Set(AdNetwork::Video, AdOutcome::Completed);  // videos come back
  // Three seconds outlast a 2 s ad, so a late serving would either still be on screen or have
  // turned the 2 into a 1.
  world.StepSeconds(3.0f);
  EXPECT_FALSE(sim().isShowing());
  EXPECT_EQ(Outcome(), 2);
}

TEST_F(AdManagerTest, ARequestThatCannotBeServedNeverOverwritesAnEarnedReward) {
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  Ready(ads, caller);
  struct Case {
    const char* name;
    NetworkReachability reachability;
    int memoryMB;
  };
  // Each case spoils one condition and keeps the other good: no network with 4096 MB, then a
  // network with 512 MB.
  for (const Case& c : {Case{"offline", NetworkReachability::NotReachable, 4096},
                        Case{"low memory", NetworkReachability::ReachableViaLocalAreaNetwork, 512}}) {
    SCOPED_TRACE(c.name);
    world.device().reachability = c.reachability;
    world.device().memoryMB = c.memoryMB;
    Prefs::SetInt("RewardWacthed", 0);
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelSkipReward, true);
    EXPECT_EQ(Outcome(), 2);
    EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 0);

    // An unserved request may turn 0 into 2 but must leave a 1 alone, or the player would lose a
    // reward that was earned and not yet paid out.
    Prefs::SetInt("RewardWacthed", 1);  // earned earlier, not yet paid
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelSkipReward, true);
    world.Step();
    EXPECT_EQ(Outcome(), 1);

    // Restores the device, both for the check below and for the next case.
    world.device().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    world.device().memoryMB = 4096;
    world.StepSeconds(1.0f);
    EXPECT_FALSE(sim().isShowing()) << "the stale request is not served once the device can";
  }
}

TEST_F(AdManagerTest, ARewardAskedForInASceneWithoutAnAdManagerIsAnsweredTwo) {
  Caller();
  world.Step();
  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::MenuReward, true);
  // With no FbAdsManager to take the request its key stays up; the ad-caller manager finds it on
  // the next step, answers 2 and clears it.
  EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 1);
  world.Step();
  EXPECT_EQ(Outcome(), 2);
  EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 0);
}

TEST_F(AdManagerTest, APauseShowsBothInterstitialsAndTogglesThePauseFlag) {
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  Ready(ads, caller);
  ASSERT_TRUE(ads->isLoaded);
  // Both ads must run to their end although game time stands still.
  Time::timeScale = 0.0f;  // the pause dialog is up
  ZORAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
  // 4.5 s: two ads of 2 s and a little slack.
  const std::vector<AdNetwork> seen = Watch(2 * kAdSeconds + 0.5f);
  EXPECT_EQ(seen, (std::vector<AdNetwork>{AdNetwork::Primary, AdNetwork::Second}));
  // The flag flips once per pause, not once per ad: absent to 1 here, then back to 0 after the
  // second pause.
  EXPECT_EQ(Prefs::GetInt("PUSEDB"), 1);
  EXPECT_EQ(Prefs::GetInt("PauseAdCallDB"), 0);
  EXPECT_TRUE(world.LogContains("HandleInterstitialClosed event received"));

  // The next pause: the primary one was spent, so the video service stands in for it.
  world.StepSeconds(0.3f);
  ZORAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
  EXPECT_EQ(Watch(2 * kAdSeconds + 0.5f), (std::vector<AdNetwork>{AdNetwork::Video, AdNetwork::Second}));
  EXPECT_EQ(Prefs::GetInt("PUSEDB"), 0);
  Time::timeScale = 1.0f;
}

TEST_F(AdManagerTest, TheFallbackBannerActsOnlyOnAScreenOf1280By720OrMore) {
  AdsCallerManager& caller = Caller();
  world.Step();
  caller.InitBanner();
  world.StepSeconds(0.3f);
  EXPECT_EQ(AdsCallerManager::BannerAdCounter, 2) << "loaded, then acknowledged";
  struct Case {
    int width, height;
    bool acts;
  };
  // Both dimensions must reach the limit: 1279x720 and 1280x719 each miss it by a single pixel and
  // are refused.
  for (const Case& c : {Case{1280, 720, true}, Case{1279, 720, false}, Case{1280, 719, false}, Case{1920, 1080, true}}) {
    // Clears what the previous size left behind, otherwise a banner shown at 1280x720 would still
    // be counted at 1279x720.
    caller.IsBannerActive = false;
    caller.bannerView->Hide();
    world.device().SetScreenSize({c.width, c.height});
    caller.ShowBanner();
    EXPECT_EQ(caller.IsBannerActive, c.acts) << c.width << "x" << c.height;
    EXPECT_EQ(sim().VisibleBanners().size(), c.acts ? 1u : 0u) << c.width << "x" << c.height;
  }
  world.device().SetScreenSize({1280, 720});
  caller.HideBanner();
  EXPECT_FALSE(caller.IsBannerActive);
  EXPECT_TRUE(sim().VisibleBanners().empty());
}

TEST_F(AdManagerTest, APrimaryBannerThatFailsFallsBackToTheSecondNetworksBanner) {
  // Only the primary network is refused; the second keeps the fixture's Completed, so the single
  // visible banner has to be its own.
  Set(AdNetwork::Primary, AdOutcome::NoFill);
  AdsCallerManager& caller = Caller();
  FbAdsManager& ads = Primary();
  world.Step();
  caller.InitBanner();
  ads.loadAndShowBanner();
  world.StepSeconds(0.3f);
  ASSERT_EQ(sim().VisibleBanners().size(), 1u);
  EXPECT_EQ(sim().VisibleBanners()[0]->network, AdNetwork::Second);
  EXPECT_TRUE(world.LogContains("Banner failed to load with error: No fill"));
}

TEST_F(AdManagerTest, TheMenuBannerGoesWithItsScene) {
  world.AddScene(1, "Menu", [](Scene&) { GameObject::Create("AdsManager").AddComponent<FbAdsManager>(); });
  world.AddScene(2, "Level", [](Scene&) {});
  // LoadScene only asks for the change. The step carries it out, and the static instance can be
  // used only after that.
  SceneManager::LoadScene(1);
  world.Step();
  FbAdsManager::instance->loadAndShowBanner();
  world.StepSeconds(0.3f);
  ASSERT_EQ(sim().VisibleBanners().size(), 1u);
  EXPECT_TRUE(world.LogContains("Banner loaded"));
  SceneManager::LoadScene(2);
  world.Step(2);
  EXPECT_TRUE(sim().VisibleBanners().empty());
  EXPECT_FALSE(FbAdsManager::instance);
}

TEST_F(AdManagerTest, ASecondAdCallerManagerDestroysItselfAndThePendingRewardStays) {
  AdsCallerManager& first = Caller();
  world.Step();
  EXPECT_EQ(AdsCallerManager::Instance(), &first);
  // Written after the first manager has started, so a write by the copy's start would be noticed.
  Prefs::SetInt("RewardWacthed", 1);
  GameObject* copy = &Caller("Ads copy").gameObject();
  // The Ref turns false once the object is destroyed, whereas the plain pointer could not be
  // tested then.
  Ref<GameObject> copyRef(*copy);
  world.Step();
  EXPECT_FALSE(copyRef) << "the copy destroyed its own object";
  EXPECT_EQ(AdsCallerManager::Instance(), &first);
  EXPECT_EQ(Outcome(), 1);

  // The first keeps serving.
  FbAdsManager& ads = Primary();
  world.Step();
  ads.loadAllAds();
  world.StepSeconds(0.3f);
  // Set directly instead of through SetAdCall, so the ad manager is not called and the request can
  // arrive only through the ad-caller manager.
  Prefs::SetInt("RewardAdCallDB", 1);  // a request that reached no ad manager
  world.Step();
  EXPECT_TRUE(ads.rewardInFlight());
}

TEST_F(AdManagerTest, EveryNetworkHearsTheStoredConsentAndNoMadeUpDemographics) {
  // Stored before the managers exist, because they pass the consent on when they start.
  Prefs::SetInt("ConsentValue", 1);
  AdsCallerManager& caller = Caller();
  Primary();
  world.Step();
  for (AdNetwork network : kAdNetworks) EXPECT_EQ(sim().consent(network), 1) << ToString(network);
  const SecondAdRequest request = caller.CreateAdRequest();
  EXPECT_EQ(request.consent, 1);
  EXPECT_EQ(request.testDevices, (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
  EXPECT_EQ(request.keywords, std::vector<std::string>{"game"});
  EXPECT_FALSE(request.tagForChildDirectedTreatment);
  EXPECT_EQ(request.extras.at("color_bg"), "9B30FF");
  ASSERT_TRUE(caller.interstitial);
  // This request was made during start-up, not by the call above, and must carry the same consent.
  EXPECT_EQ(caller.interstitial->lastRequest.consent, 1);
}

TEST_F(AdManagerTest, LoadingAgainReplacesTheUnshownAd) {
  FbAdsManager& ads = Primary();
  world.Step();
  // Both calls of a pair come before any time passes, so the first load is still pending when the
  // second replaces it.
  ads.LoadRewardedVideo();
  ads.LoadRewardedVideo();
  ads.LoadInterstitial();
  ads.LoadInterstitial();
  world.StepSeconds(0.3f);
  int loaded = 0;
  // Counts exact log lines: a second one would mean that the replaced ad still reported itself.
  for (const std::string& line : world.Log()) loaded += line == "RewardedVideo ad loaded." ? 1 : 0;
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ads.isLoaded1);
  EXPECT_TRUE(ads.isLoaded);
}

TEST_F(AdManagerTest, WaitingForAnAdStandsTheGameStillUntilTheVideoEnds) {
  AdsCallerManager& caller = Caller();
  world.Step();
  world.StepSeconds(0.3f);
  ASSERT_TRUE(VideoAdService::IsReady("video"));
  VideoAdService::Show("video");
  // A scale other than 1 shows that the earlier value is restored and not simply reset to normal
  // speed.
  Time::timeScale = 0.7f;
  caller.StartCoroutine(caller.WaitForAd());
  world.Step(2);
  EXPECT_EQ(Time::timeScale, 0.0f);
  world.StepSeconds(kAdSeconds + 0.2f);
  EXPECT_EQ(Time::timeScale, 0.7f);
  // Time scale is global, so it is put back for whatever runs next.
  Time::timeScale = 1.0f;
}

TEST_F(AdManagerTest, TheHouseAdShowsTheCountdownAndItsCloseButtonSkips) {
  FbAdsManager* ads = nullptr;
  AdsCallerManager* caller = nullptr;
  Ready(ads, caller);
  GameObject& canvas = world.Create("AdScreen");
  canvas.AddComponent<Canvas>();
  GameObject& panel = world.Create("Panel", &canvas.transform());
  // Hidden from the start, so finding it active later proves that the ad opened it.
  panel.SetActive(false);
  auto& house = canvas.AddComponent<HouseAdScreen>();
  house.panel = Ref<GameObject>(panel);
  house.countdown = Ref<Text>(world.Create("Countdown", &panel.transform()).AddComponent<Text>());
  house.source = Ref<Text>(world.Create("Source", &panel.transform()).AddComponent<Text>());
  Button& close = world.Create("Close", &panel.transform()).AddComponent<Button>();
  // The handler is bound by its name as a string, so renaming that method means changing this text
  // as well.
  close.onClick.AddPersistent(house, "Close", {});

  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelClearReward, true);
  world.StepSeconds(0.5f);
  EXPECT_TRUE(panel.activeSelf());
  // About 1.5 s of the 2 s remain after half a second, and the countdown rounds that up to 2.
  EXPECT_EQ(house.countdown->text, "Reward in 2 s");
  EXPECT_EQ(house.source->text, "Rewarded video from the primary ad network");
  close.OnPointerClick();
  world.Step();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(Outcome(), 2);
}

TEST_F(AdManagerTest, TheBannerCameraGivesUpTheBannersShareAndGetsItBack) {
  GameObject& go = world.Create("MenuCamera");
  Camera& camera = go.AddComponent<Camera>();
  camera.SetRect({0.0f, 0.0f, 1.0f, 1.0f});
  auto& adjust = go.AddComponent<BannerCameraAdjustment>();
  adjust.thisCamera = Ref<Camera>(camera);
  // Leaves a tenth of the screen height to the banner.
  adjust.rect = {0.0f, 0.0f, 1.0f, 0.9f};
  world.Step();
  adjust.ReduceCameraHeight();
  EXPECT_EQ(camera.rect(), (Rect{0.0f, 0.0f, 1.0f, 0.9f}));
  adjust.IncreseCameraHeight();
  EXPECT_EQ(camera.rect(), (Rect{0.0f, 0.0f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace kerbside
