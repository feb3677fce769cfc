/*
 * Records ad requests in the settings store and, where the scene has an ad manager, asks it to
 * show the ad at once. SetAdCall sets the request key before the show, then stores the location
 * and the on/off flag that GetAdCall reads.
 */
#include "ads/ZORAdCaller.h"

#include <string>

#include "ads/FbAdsManager.h"
#include "platform/engine/Debug.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {
namespace {

std::string AdCallKey(AdType type) { return "AdCall_" + std::string(ToString(type)); }
std::string AdCompleteCallKey(AdType type) { return "AdCompleteCall_" + std::string(ToString(type)); }

// A scene without an ad manager still records the request; the ad-caller manager may serve it.
FbAdsManager* AdsManager(const char* what) {
  FbAdsManager* ads = FbAdsManager::instance.get();
  if (!ads) Debug::LogWarning(std::string("ZORAdCaller: no FbAdsManager in the scene to show the ") + what);
  return ads;
}

}  // namespace

void ZORAdCaller::SetAdCall(AdType adType, AdLocation adLocation, bool onOrNot) {
  if (adType == AdType::Reward) {
    // Must precede the show: ShowRewardedVideo clears the key once it has dealt with the request.
    // Without a manager it stays 1.
    Prefs::SetInt("RewardAdCallDB", 1);
    if (FbAdsManager* ads = AdsManager("rewarded video")) ads->ShowRewardedVideo();
  } else if (adType == AdType::Interstitial) {
    const char* key = nullptr;
    bool show = true;
    switch (adLocation) {
      // The main menu only leaves its request; nothing is shown from here.
      case AdLocation::MainMenu: key = "LoadAdCallDB"; show = false; break;
      case AdLocation::LevelPause: key = "PauseAdCallDB"; break;
      case AdLocation::LevelFail: key = "LvlFailedAdCallDB"; break;
      case AdLocation::LevelClear: key = "LvlCompleteAdCallDB"; break;
      // Other locations have no request key, so they show nothing and only reach the bookkeeping
      // at the end.
      default: break;
    }
    if (key) {
      Prefs::SetInt(key, 1);
      if (show) {
        if (FbAdsManager* ads = AdsManager("interstitial")) ads->ShowInterstitial();
      }
    }
  }
  // CloseAd is stored as the location below but does not replace the last real one.
  if (adLocation != AdLocation::CloseAd) lastAdLocation = adLocation;
  Prefs::SetString("AdLocation", ToString(adLocation));
  // `onOrNot` decides only this flag; the requests above do not depend on it.
  Prefs::SetInt(AdCallKey(adType), onOrNot ? 1 : 0);
}

bool ZORAdCaller::GetAdCall(AdType adType) { return Prefs::GetInt(AdCallKey(adType)) == 1; }

void ZORAdCaller::SetAdCompleteCall(AdType adType, bool onOrNot) {
  Prefs::SetInt(AdCompleteCallKey(adType), onOrNot ? 1 : 0);
}

bool ZORAdCaller::GetAdCompleteCall(AdType adType) { return Prefs::GetInt(AdCompleteCallKey(adType)) == 1; }

}  // namespace kerbside
