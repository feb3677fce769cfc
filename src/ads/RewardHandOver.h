#pragma once
// The rewarded-video hand-over through the settings store. "RewardWacthed" holds 0 (nothing
// pending), 1 (a reward was earned and awaits payment) or 2 (the last video failed, was
// skipped or was not available); the screen that asked polls it every frame, pays and writes
// 0. "RewardAdCallDB" is the pending request that the ad-caller manager hands over.
//
// A reward is earned only when a video reports it; a failure never overwrites an earned,
// unpaid 1, and it clears the request so that it is not served later for another placement.

#include <string_view>

#include "platform/adsdk/AdTypes.h"

namespace kerbside {

struct RewardHandOver {
  static constexpr const char* kOutcomeKey = "RewardWacthed";
  static constexpr const char* kRequestKey = "RewardAdCallDB";
  static constexpr int kNothing = 0;
  static constexpr int kEarned = 1;
  static constexpr int kNotEarned = 2;

  // Writes 1 and raises the ad-caller manager's reward event (when there is one).
  static void Earned();
  // Writes 2 unless a reward is waiting to be paid, and clears the request. `reason` is logged.
  static void NotEarned(std::string_view reason);
  // How a rewarded video of the video ad service ended: logs it and writes the outcome.
  static void FromVideoService(ShowResult result);
  static bool RequestPending();
  static void ClearRequest();
};

}  // namespace kerbside
