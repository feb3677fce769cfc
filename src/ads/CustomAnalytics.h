#pragma once
// Named design events for the game's screens, the player's stored consent and whether the
// analytics has been started (by InitGA in the boot scene).

#include <functional>
#include <string>

namespace kerbside {

class CustomAnalytics {
 public:
  // An ad impression reported by an ad network, as its network passes it on.
  using ImpressionCallback = std::function<void(const std::string& impressionData)>;

  // The stored consent, -1 until read.
  static inline int ConsentValue = -1;
  // Set once the analytics has been started.
  static inline bool isInitiated = false;

  // Sends `message` as a design event, blanks turned into "_", and logs it. Failures are
  // logged and never reach the caller.
  static void eventMessage(const std::string& message);
  static int getConsentValue();

  // Impression reporting for the other ad networks; this game reports none, so both
  // accept the callback and do nothing.
  static void SubscribePrimaryNetworkImpressions(ImpressionCallback callback);
  static void SubscribeSecondNetworkImpressions(ImpressionCallback callback);
};

}  // namespace kerbside
