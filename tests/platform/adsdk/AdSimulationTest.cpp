// The simulated ad network: loads that fill after their delay or not at all, full-screen ads
// that end as the outcome says (or as the close button does), one at a time, banners that
// go with their scene object, and settings that are refused whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/adsdk/AdSimulation.h"
#include "platform/adsdk/PrimaryBanner.h"
#include "platform/adsdk/PrimaryInterstitial.h"
#include "platform/adsdk/PrimaryRewardedVideo.h"
#include "platform/adsdk/SecondRewardedVideo.h"
#include "platform/adsdk/VideoAdService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// A primary rewarded video that writes down every callback it hears.
struct RecordedVideo {
  // The callbacks hold the caller's vector by reference, so it has to outlive this object. Several
  // videos may share one vector; the strings then stand in the order the callbacks came, which
  // lets a test compare a whole sequence at once.
  explicit RecordedVideo(std::vector<std::string>& events) : ad("reward-placement") {
    ad.onLoaded = [&] { events.push_back("loaded"); };
    ad.onError = [&](const std::string& e) { events.push_back("error: " + e); };
    ad.onShowFailed = [&](const std::string& e) { events.push_back("show failed: " + e); };
    ad.onImpression = [&] { events.push_back("impression"); };
    ad.onClick = [&] { events.push_back("click"); };
    ad.onComplete = [&] { events.push_back("complete"); };
    ad.onServerValidated = [&] { events.push_back("validated"); };
    ad.onClosed = [&] { events.push_back("closed"); };
    ad.onActivityDestroyed = [&] { events.push_back("activity destroyed"); };
  }
  PrimaryRewardedVideo ad;
};

class AdSimulationTest : public ::testing::Test {
 protected:
  AdSimulation& sim() { return AdSimulation::Current(); }
  // Gives every network the same behaviour. By default a load fills for certain after 0.5 s and an
  // ad lasts 4 s. The outcome comes first here but third in the behaviour itself, so keep the
  // order of the braces below when adding a field.
  void Set(AdOutcome outcome, float fill = 1.0f, float delay = 0.5f, float seconds = 4.0f) {
    sim().SetBehaviourOfAll({fill, delay, outcome, seconds});
  }

  TestWorld world;
  std::vector<std::string> events;
};

TEST_F(AdSimulationTest, ALoadAnswersAfterItsDelayAndNeverInsideTheCall) {
  Set(AdOutcome::Completed, 1.0f, 0.0f);
  RecordedVideo video(events);
  video.ad.Load();
  EXPECT_TRUE(events.empty()) << "even with no delay the answer comes on a later frame";
  world.Step();
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(video.ad.IsLoaded());

  Set(AdOutcome::Completed, 1.0f, 0.5f);
  RecordedVideo late(events);
  late.ad.Load();
  // 0.45 s is just short of the 0.5 s delay, and the next 0.1 s goes just past it.
  world.StepSeconds(0.45f);
  EXPECT_FALSE(late.ad.IsLoaded());
  world.StepSeconds(0.1f);
  EXPECT_TRUE(late.ad.IsLoaded());
}

TEST_F(AdSimulationTest, NoFillAndAZeroFillRateAnswerNoFill) {
  // Two separate roads to the same answer: an outcome of NoFill although the rate is 1, and a rate
  // of 0 although the outcome is Completed.
  for (auto [outcome, fill] : {std::pair{AdOutcome::NoFill, 1.0f}, std::pair{AdOutcome::Completed, 0.0f}}) {
    events.clear();
    Set(outcome, fill);
    RecordedVideo video(events);
    video.ad.Load();
    world.StepSeconds(0.6f);
    EXPECT_EQ(events, std::vector<std::string>{"error: No fill"}) << ToString(outcome) << " " << fill;
    // With nothing loaded, Show refuses by its return value.
    EXPECT_FALSE(video.ad.Show());
  }
}

TEST_F(AdSimulationTest, AFillRateFillsAboutThatShareOfLoads) {
  Set(AdOutcome::Completed, 0.25f, 0.0f);
  int filled = 0;
  for (int i = 0; i < 400; ++i) {
    // A new ad on each pass, so that no load can be answered by an ad left over from the one
    // before.
    PrimaryInterstitial ad("p");
    ad.Load();
    world.Step();
    filled += ad.IsLoaded() ? 1 : 0;
  }
  // 400 loads at a rate of 0.25 give 100 on average, with a standard deviation of about 8.7. The
  // bounds lie 40 away on either side, more than four deviations, so chance alone will hardly ever
  // fail this.
  EXPECT_GT(filled, 60);
  EXPECT_LT(filled, 140);
}

TEST_F(AdSimulationTest, AShownVideoEndsAsItsOutcomeSays) {
  struct Case {
    AdOutcome outcome;
    std::vector<std::string> after;  // the callbacks after "loaded"
    float endsAt;                    // seconds after the show, of an ad of 4 s
  };
  // A skip and an early close both end a 4 s ad at its half, 2 s. They differ in the last
  // callback, and neither brings "complete" or "validated", which belong to an ad watched to its
  // end.
  const std::vector<Case> cases = {
      {AdOutcome::Completed, {"impression", "complete", "validated", "closed"}, 4.0f},
      {AdOutcome::Skipped, {"impression", "closed"}, 2.0f},
      {AdOutcome::ClosedEarly, {"impression", "activity destroyed"}, 2.0f},
      {AdOutcome::Failed, {"show failed: The ad could not be shown"}, 0.0f},
  };
  for (const Case& c : cases) {
    events.clear();
    Set(c.outcome);
    RecordedVideo video(events);
    video.ad.Load();
    world.StepSeconds(0.6f);
    ASSERT_EQ(events, std::vector<std::string>{"loaded"}) << ToString(c.outcome);
    // Drops "loaded", so that what is compared below is the show alone.
    events.clear();
    // Show returns true even for the outcome Failed: the ad was there to be shown, and the failure
    // arrives later through onShowFailed.
    ASSERT_TRUE(video.ad.Show());
    EXPECT_FALSE(video.ad.IsLoaded()) << "a shown ad is spent";
    world.StepSeconds(c.endsAt - 0.1f);
    // A failed ad has no time on screen, so there is no moment just before its end to look at.
    if (c.endsAt > 0.0f) {
      EXPECT_TRUE(sim().isShowing()) << ToString(c.outcome);
    }
    world.StepSeconds(0.2f);
    EXPECT_FALSE(sim().isShowing()) << ToString(c.outcome);
    EXPECT_EQ(events, c.after) << ToString(c.outcome);
  }
}

TEST_F(AdSimulationTest, TheCloseButtonBeforeTheEndIsASkipAndTheGamesPauseDoesNotStopTheAd) {
  Set(AdOutcome::Completed);
  RecordedVideo video(events);
  video.ad.Load();
  world.StepSeconds(0.6f);
  events.clear();
  video.ad.Show();
  world.StepSeconds(0.2f);
  ASSERT_TRUE(sim().playing());
  EXPECT_EQ(sim().playing()->network, AdNetwork::Primary);
  EXPECT_EQ(sim().playing()->format, AdFormat::Rewarded);

  Time::timeScale = 0.0f;  // the pause dialog
  world.StepSeconds(2.0f);
  // 4 s less 0.2 s before the pause and 2 s during it leaves 1.8 s. Had the ad followed game time
  // it would still have 3.8 s to go.
  EXPECT_NEAR(sim().playing()->secondsLeft(), 1.8f, 0.05f) << "ads run on real time";
  // A press on the ad counts as a click and leaves it running; the close button ends it. Both are
  // heard inside the call, with no frame stepped between them and the comparison.
  sim().PressAd();
  sim().PressClose();
  Time::timeScale = 1.0f;
  EXPECT_EQ(events, (std::vector<std::string>{"impression", "click", "closed"}));
  // Longer than the 1.8 s that were left, so a reward still due at the ad's natural end would show
  // up here.
  world.StepSeconds(3.0f);
  EXPECT_EQ(events.back(), "closed") << "no reward after a skip";
}

TEST_F(AdSimulationTest, FullScreenAdsTakeTheScreenOneAtATimeAndADisposedOneIsNeverHeard) {
  Set(AdOutcome::Completed, 1.0f, 0.0f, 1.0f);
  RecordedVideo first(events);
  PrimaryInterstitial second("inter");
  std::vector<std::string> secondEvents;
  second.onClosed = [&] { secondEvents.push_back("closed"); };
  first.ad.Load();
  second.Load();
  // With no load delay one frame fills both ads, and both can then be shown in the same frame.
  world.Step();
  first.ad.Show();
  second.Show();
  world.Step();
  EXPECT_EQ(sim().playing()->format, AdFormat::Rewarded);
  // The second Show was not refused but queued, behind the ad that has the screen.
  EXPECT_EQ(sim().waiting(), 1u);
  world.StepSeconds(1.05f);
  EXPECT_EQ(sim().playing()->format, AdFormat::Interstitial) << "the second follows the first";

  // Disposed while it is on screen. The simulation goes on playing the ad to its end, 1 s in all,
  // but onClosed must stay silent.
  second.Dispose();
  world.StepSeconds(1.1f);
  EXPECT_FALSE(sim().isShowing()) << "a disposed ad still plays out on screen";
  EXPECT_TRUE(secondEvents.empty()) << "but is not called back";
}

TEST_F(AdSimulationTest, ABannerShowsOnceLoadedAndGoesWithItsSceneObject) {
  Set(AdOutcome::Completed);
  GameObject& menu = world.Create("Menu");
  PrimaryBanner banner("menu-banner", PrimaryBanner::kHeight50);
  banner.onImpression = [&] { events.push_back("impression"); };
  // Ties the banner to the menu object. It is this link that takes the banner down below, while
  // the PrimaryBanner itself is still alive.
  banner.Register(menu);
  banner.Load();
  // Shown before its load has been answered: the wish is kept, and the banner appears by itself
  // once the 0.5 s load has filled.
  banner.Show(BannerPosition::Top);
  EXPECT_TRUE(sim().VisibleBanners().empty());
  world.StepSeconds(0.6f);
  ASSERT_EQ(sim().VisibleBanners().size(), 1u);
  EXPECT_EQ(sim().VisibleBanners()[0]->placement, "menu-banner");
  EXPECT_EQ(events, std::vector<std::string>{"impression"});
  banner.Hide();
  EXPECT_TRUE(sim().VisibleBanners().empty());
  // A hidden banner is still loaded, so it comes back at once, without another Load or a frame.
  banner.Show(BannerPosition::Top);
  EXPECT_EQ(sim().VisibleBanners().size(), 1u);
  Destroy(menu);
  // The banner is looked for one frame after Destroy, which gives the menu's removal time to take
  // effect.
  world.Step();
  EXPECT_TRUE(sim().VisibleBanners().empty());
}

TEST_F(AdSimulationTest, BadSettingsAreRefusedWholeWithTheReason) {
  // A rate of 0.5 is not the helper's usual 1, so a refused setting that slipped through, or a
  // reset to defaults, would be noticed.
  Set(AdOutcome::Completed, 0.5f);
  struct Case {
    const char* settings;
    const char* reason;
  };
  // The fifth case pairs a good "video" part with a bad "second" part. The good part must not be
  // applied either, so the Video network keeps the outcome Completed.
  const std::vector<Case> cases = {
      {R"({"fillRate": 2})", "fillRate must be at least 0 and at most 1"},
      {R"({"loadDelay": -1})", "loadDelay"},
      {R"({"adSeconds": 0})", "adSeconds must be above 0"},
      {R"({"outcome": "watched"})", "outcome must be completed, skipped"},
      {R"({"video": {"outcome": "no_fill"}, "second": {"fillRate": "all"}})", "second.fillRate must be a number"},
      {R"({"colour": 1})", "unknown field \"colour\""},
  };
  for (const Case& c : cases) {
    // Configure answers with the reason for a refusal, or with nothing when it has accepted the
    // settings. A true value here therefore means refused.
    auto error = sim().Configure(nlohmann::json::parse(c.settings));
    ASSERT_TRUE(error) << c.settings;
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    for (AdNetwork network : kAdNetworks) {
      EXPECT_EQ(sim().behaviour(network).fillRate, 0.5f) << c.settings;
      EXPECT_EQ(sim().behaviour(network).outcome, AdOutcome::Completed) << c.settings;
    }
  }
  // Fields at the top level go to every network, and those under a network's name to that one
  // alone: the load delay of 0 reaches Second, while the skipped outcome reaches Video and leaves
  // Primary as it was.
  EXPECT_FALSE(sim().Configure(nlohmann::json::parse(R"({"loadDelay": 0, "video": {"outcome": "skipped"}})")));
  EXPECT_EQ(sim().behaviour(AdNetwork::Video).outcome, AdOutcome::Skipped);
  EXPECT_EQ(sim().behaviour(AdNetwork::Primary).outcome, AdOutcome::Completed);
  EXPECT_EQ(sim().behaviour(AdNetwork::Second).loadDelay, 0.0f);
}

TEST_F(AdSimulationTest, TheVideoServiceFillsItsPlacementsAndAnswersEachShow) {
  const std::vector<std::pair<AdOutcome, ShowResult>> cases = {{AdOutcome::Completed, ShowResult::Finished},
                                                               {AdOutcome::Skipped, ShowResult::Skipped},
                                                               {AdOutcome::ClosedEarly, ShowResult::Skipped},
                                                               {AdOutcome::Failed, ShowResult::Failed}};
  // Asking before Initialize is allowed and simply answers no.
  EXPECT_FALSE(VideoAdService::IsReady("rewardedVideo"));
  VideoAdService::Initialize("game-id", false, 1);
  // The last argument of Initialize comes back as the Video network's consent.
  EXPECT_EQ(sim().consent(AdNetwork::Video), 1);
  for (const auto& [outcome, expected] : cases) {
    Set(outcome, 1.0f, 0.5f, 2.0f);
    // No Load is called anywhere in this loop: the service fills its placement itself, and does so
    // again after each show. A second is ample for a 0.5 s load.
    ASSERT_TRUE(world.StepUntil([] { return VideoAdService::IsReady("rewardedVideo"); }, 1.0f)) << ToString(outcome);
    std::vector<ShowResult> results;
    // The callback writes into a vector that lives for one pass. That holds because the answer to
    // a 2 s ad has come by the end of the 2.1 s stepped below.
    VideoAdService::Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(VideoAdService::isShowing());
    world.StepSeconds(2.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{expected}) << ToString(outcome);
    EXPECT_FALSE(VideoAdService::isShowing());
  }
  std::vector<ShowResult> results;
  VideoAdService::Show("no-such-placement", [&](ShowResult r) { results.push_back(r); });
  // An unknown placement is answered inside Show, with no frame needed, so a caller waiting for a
  // result is not left hanging.
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdSimulationTest, TheSecondNetworksRewardCarriesItsAmountAndType) {
  Set(AdOutcome::Completed, 1.0f, 0.0f, 1.0f);
  SecondRewardedVideo video("second-reward");
  video.OnAdRewarded = [&](double amount, const std::string& type) {
    // The amount is a double, and to_string would turn it into "1.000000"; the cast gives the
    // plain "1".
    events.push_back(type + " " + std::to_string(static_cast<int>(amount)));
  };
  video.OnAdClosed = [&] { events.push_back("closed"); };
  video.LoadAd({});
  world.Step();
  ASSERT_TRUE(video.Show());
  world.StepSeconds(1.1f);
  // The reward has to come before the close, since a game may act on the close by looking at
  // whether a reward was given.
  EXPECT_EQ(events, (std::vector<std::string>{"Reward 1", "closed"}));
}

}  // namespace
}  // namespace kerbside
