#pragma once
// The primary ad network's banner, interstitial and rewarded video. One per scene that asks
// for ads; it publishes itself in `instance` while it lives.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class FbAdsManager : public Behaviour {
 public:
  // The manager of the open scene; empty when there is none.
  static inline Ref<FbAdsManager> instance;

  static void Bind(Bindings& b);

  void Awake() override;
  void OnDestroy() override;

  // Loading and showing arrive with the ad manager; for now these do nothing.
  virtual void loadAndShowBanner() {}
  virtual void LoadInterstitial() {}
  virtual void ShowInterstitial() {}
  virtual void LoadRewardedVideo() {}
  virtual void ShowRewardedVideo() {}
};

}  // namespace kerbside
