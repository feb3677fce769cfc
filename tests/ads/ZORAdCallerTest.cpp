// Ad-call bookkeeping: the request keys, the shown ads, the remembered location, and the
// ad manager's class-wide instance.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/FbAdsManager.h"
#include "ads/ZORAdCaller.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Checks what ZORAdCaller::SetAdCall writes and in which order. A request raises at most one of
// these five keys, may ask the current FbAdsManager for an ad, and then records the location and
// the call flag. RecordingAds takes the manager's place and, at the moment it is asked for an ad,
// copies what had been written so far, which makes the order visible. The later tests cover
// requests without a manager, the flags, and how the static instance changes hands.
const std::vector<std::string> kRequestKeys = {"RewardAdCallDB", "LoadAdCallDB", "PauseAdCallDB",
                                               "LvlFailedAdCallDB", "LvlCompleteAdCallDB"};

// Records what it is asked to show, and what the bookkeeping held at that moment.
class RecordingAds : public FbAdsManager {
 public:
  std::vector<std::string> shown;
  // Empty until an ad is asked for, so a comparison with a location fails if none was.
  std::optional<AdLocation> lastLocationWhenShown;
  bool locationStoredWhenShown = false;
  bool adCallStoredWhenShown = false;
  // Stays -1 if no ad was asked for or the key was absent at that moment.
  int rewardKeyWhenShown = -1;

  // Neither override calls the base class, so no network is involved and nothing but the
  // bookkeeping is measured.
  void ShowInterstitial() override { Note("Interstitial"); }
  void ShowRewardedVideo() override { Note("Rewarded"); }

 private:
  void Note(const char* what) {
    shown.push_back(what);
    // Copied now, because SetAdCall goes on to change these values after the ad call returns.
    lastLocationWhenShown = ZORAdCaller::lastAdLocation;
    locationStoredWhenShown = Prefs::HasKey("AdLocation");
    adCallStoredWhenShown = Prefs::HasKey("AdCall_Reward") || Prefs::HasKey("AdCall_Interstitial");
    rewardKeyWhenShown = Prefs::GetInt("RewardAdCallDB", -1);
  }
};

class ZORAdCallerTest : public ::testing::Test {
 protected:
  // No request in these tests uses RewindReward, so finding it afterwards means that the
  // remembered location was left alone.
  ZORAdCallerTest() { ZORAdCaller::lastAdLocation = AdLocation::RewindReward; }

  TestWorld world;
};

TEST_F(ZORAdCallerTest, EachRequestWritesItsKeyShowsItsAdAndRemembersTheLocation) {
  struct Case {
    AdType type;
    AdLocation location;
    bool onOrNot;
    const char* requestKey;  // nullptr: none
    const char* shown;       // nullptr: no ad at once
    AdLocation lastAfter;
  };
  // The ad type decides before the location does: LevelClear raises LvlCompleteAdCallDB as an
  // interstitial but RewardAdCallDB as a reward. The row with `onOrNot` false and LevelClear still
  // raises its key and shows its ad; the flag ends up only in the AdCall_ entry. CloseAd is never
  // remembered as the last location.
  const std::vector<Case> cases = {
      {AdType::Interstitial, AdLocation::MainMenu, true, "LoadAdCallDB", nullptr, AdLocation::MainMenu},
      {AdType::Interstitial, AdLocation::LevelPause, true, "PauseAdCallDB", "Interstitial", AdLocation::LevelPause},
      {AdType::Interstitial, AdLocation::LevelFail, true, "LvlFailedAdCallDB", "Interstitial", AdLocation::LevelFail},
      {AdType::Interstitial, AdLocation::LevelClear, false, "LvlCompleteAdCallDB", "Interstitial",
       AdLocation::LevelClear},
      {AdType::Interstitial, AdLocation::MenuTestDrive, true, nullptr, nullptr, AdLocation::MenuTestDrive},
      {AdType::Interstitial, AdLocation::CloseAd, false, nullptr, nullptr, AdLocation::RewindReward},
      {AdType::Reward, AdLocation::MenuReward, true, "RewardAdCallDB", "Rewarded", AdLocation::MenuReward},
      {AdType::Reward, AdLocation::LevelClear, true, "RewardAdCallDB", "Rewarded", AdLocation::LevelClear},
      {AdType::Reward, AdLocation::CloseAd, true, "RewardAdCallDB", "Rewarded", AdLocation::RewindReward},
  };
  RecordingAds& ads = world.Create("Ads").AddComponent<RecordingAds>();
  for (const Case& c : cases) {
    const std::string label = std::string(ToString(c.type)) + "/" + std::string(ToString(c.location));
    // Wipes the keys of the previous row, which would otherwise look like extra requests.
    Prefs::DeleteAll();
    ads.shown.clear();
    ZORAdCaller::lastAdLocation = AdLocation::RewindReward;

    ZORAdCaller::SetAdCall(c.type, c.location, c.onOrNot);

    // Goes through all five keys, so a request that raised a second one would fail too.
    for (const std::string& key : kRequestKeys) {
      const bool expected = c.requestKey && key == c.requestKey;
      EXPECT_EQ(Prefs::GetInt(key, 0), expected ? 1 : 0) << label << " " << key;
    }
    EXPECT_EQ(ads.shown, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << label;
    EXPECT_EQ(ZORAdCaller::lastAdLocation, c.lastAfter) << label;
    // The stored location follows each request, CloseAd included, unlike the remembered one above.
    EXPECT_EQ(Prefs::GetString("AdLocation"), ToString(c.location)) << label;
    const std::string callKey = "AdCall_" + std::string(ToString(c.type));
    // The default -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(Prefs::GetInt(callKey, -1), c.onOrNot ? 1 : 0) << label;
    EXPECT_EQ(ZORAdCaller::GetAdCall(c.type), c.onOrNot) << label;
  }
}

TEST_F(ZORAdCallerTest, ARewardedVideoIsAskedForBeforeAnythingIsRecorded) {
  RecordingAds& ads = world.Create("Ads").AddComponent<RecordingAds>();
  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelSkipReward, true);
  ASSERT_EQ(ads.shown, std::vector<std::string>{"Rewarded"});
  // The manager has to find the request key already set, while the location and the call flag
  // still hold their earlier state.
  EXPECT_EQ(ads.rewardKeyWhenShown, 1) << "the request key is written first";
  EXPECT_EQ(ads.lastLocationWhenShown, AdLocation::RewindReward);
  EXPECT_FALSE(ads.locationStoredWhenShown);
  EXPECT_FALSE(ads.adCallStoredWhenShown);
  EXPECT_EQ(ZORAdCaller::lastAdLocation, AdLocation::LevelSkipReward);
  EXPECT_EQ(Prefs::GetString("AdLocation"), "LevelSkipReward");
  EXPECT_TRUE(ZORAdCaller::GetAdCall(AdType::Reward));
}

TEST_F(ZORAdCallerTest, WithoutAnAdManagerTheRequestIsStillRecorded) {
  ASSERT_FALSE(FbAdsManager::instance);
  ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelClearReward, true);
  ZORAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelPause, true);
  EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 1);
  EXPECT_EQ(Prefs::GetInt("PauseAdCallDB"), 1);
  // Two requests were made and the later one wins.
  EXPECT_EQ(ZORAdCaller::lastAdLocation, AdLocation::LevelPause);
  EXPECT_TRUE(ZORAdCaller::GetAdCall(AdType::Reward));
  EXPECT_TRUE(ZORAdCaller::GetAdCall(AdType::Interstitial));
  EXPECT_TRUE(world.LogContains("no FbAdsManager"));
}

TEST_F(ZORAdCallerTest, CallAndCompleteFlagsReadTrueOnlyForOne) {
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, true);
  EXPECT_EQ(Prefs::GetInt("AdCompleteCall_Reward"), 1);
  EXPECT_TRUE(ZORAdCaller::GetAdCompleteCall(AdType::Reward));
  // The flag is kept per ad type, so completing a reward says nothing about interstitials.
  EXPECT_FALSE(ZORAdCaller::GetAdCompleteCall(AdType::Interstitial));
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, false);  // what a consumer does after paying
  EXPECT_EQ(Prefs::GetInt("AdCompleteCall_Reward", -1), 0);
  EXPECT_FALSE(ZORAdCaller::GetAdCompleteCall(AdType::Reward));

  // Anything but exactly 1 reads as false, including 2 and -1, which a plain non-zero test would
  // accept.
  for (int stored : {0, 2, -1}) {
    Prefs::SetInt("AdCall_Interstitial", stored);
    Prefs::SetInt("AdCompleteCall_Interstitial", stored);
    EXPECT_FALSE(ZORAdCaller::GetAdCall(AdType::Interstitial)) << stored;
    EXPECT_FALSE(ZORAdCaller::GetAdCompleteCall(AdType::Interstitial)) << stored;
  }
  EXPECT_EQ(ZORAdCaller::ADLOCATIONKEY, 10);
}

TEST_F(ZORAdCallerTest, TheAdManagerIsTheInstanceWhileItLives) {
  GameObject& first = world.Create("Ads");
  FbAdsManager& ads = first.AddComponent<FbAdsManager>();
  // Holds without a step: adding the component is enough to set the instance.
  EXPECT_EQ(FbAdsManager::instance.get(), &ads);

  // A manager of the next scene takes over; the old one going does not clear it.
  GameObject& second = world.Create("Ads 2");
  FbAdsManager& newer = second.AddComponent<FbAdsManager>();
  // The instance already points to the newer manager, so the old one may clear it only if it still
  // refers to itself. Otherwise the new scene would be left without an ad manager.
  Destroy(first);
  world.Step();
  EXPECT_EQ(FbAdsManager::instance.get(), &newer);

  Destroy(second);
  world.Step();
  EXPECT_FALSE(FbAdsManager::instance);
  // With the last manager gone the request must still be written down instead of failing on the
  // empty instance.
  ZORAdCaller::SetAdCall(AdType::Interstitial, AdLocation::LevelFail, true);
  EXPECT_EQ(Prefs::GetInt("LvlFailedAdCallDB"), 1);
}

}  // namespace
}  // namespace kerbside
