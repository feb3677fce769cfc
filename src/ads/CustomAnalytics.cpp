/*
 * Passes design events to the analytics and caches the stored consent, which the ad managers hand
 * to their networks when they start. The state is static, so it is shared by the whole program.
 */
#include "ads/CustomAnalytics.h"

#include <algorithm>
#include <exception>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Debug.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {

void CustomAnalytics::eventMessage(const std::string& message) {
  try {
    std::string id = message;
    std::replace(id.begin(), id.end(), ' ', '_');
    // A returned string is the error and an empty optional means success; "level 1 start" goes out
    // as "level_1_start".
    if (std::optional<std::string> error = Analytics::SendDesignEvent(id)) {
      Debug::LogError("Analytics: Error in Analytics: " + *error);
      return;
    }
    Debug::Log("Analytics: " + id);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Analytics: Error in Analytics: ") + e.what());
  }
}

int CustomAnalytics::getConsentValue() {
  // Read again while the cached answer is 1 or less; a higher one is kept for the run.
  if (ConsentValue <= 1) ConsentValue = Prefs::GetInt("ConsentValue", 0);
  return ConsentValue;
}

void CustomAnalytics::SubscribePrimaryNetworkImpressions(ImpressionCallback) {}

void CustomAnalytics::SubscribeSecondNetworkImpressions(ImpressionCallback) {}

}  // namespace kerbside
