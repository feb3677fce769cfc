#pragma once
// Labels the menu's reward button with the cash it pays: "+ {0}" with "RewardedAdMultiple"
// (2000 when not stored), written whenever its text is enabled.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class RewardCashText : public Behaviour {
 public:
  static constexpr int kDefaultReward = 2000;
  void OnEnable() override;
};

}  // namespace kerbside
