#include "ads/FbAdsManager.h"

namespace kerbside {

void FbAdsManager::Bind(Bindings& b) {
  b.Add("LoadInterstitial", &FbAdsManager::LoadInterstitial);
  b.Add("ShowInterstitial", &FbAdsManager::ShowInterstitial);
  b.Add("LoadRewardedVideo", &FbAdsManager::LoadRewardedVideo);
  b.Add("ShowRewardedVideo", &FbAdsManager::ShowRewardedVideo);
}

void FbAdsManager::Awake() { instance = this; }

void FbAdsManager::OnDestroy() {
  // A newer manager may already have taken the place; leave it.
  if (instance == this) instance.reset();
}

}  // namespace kerbside
