#pragma once
// The one entry point through which the game asks for an ad: shows the primary network's ad
// at once, leaves a request key in the settings store for the ad-caller manager to serve on
// a later frame, and remembers the request so the consumer of a reward knows what to pay.

#include "core/GameConstantsAndEnums.h"

namespace kerbside {

class ZORAdCaller {
 public:
  // The location of the most recent request other than CloseAd.
  static inline AdLocation lastAdLocation = AdLocation::MainMenu;
  static constexpr int ADLOCATIONKEY = 10;

  static void SetAdCall(AdType adType, AdLocation adLocation, bool onOrNot);
  static bool GetAdCall(AdType adType);
  static void SetAdCompleteCall(AdType adType, bool onOrNot);
  static bool GetAdCompleteCall(AdType adType);
};

}  // namespace kerbside
