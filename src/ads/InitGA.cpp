#include "ads/InitGA.h"

#include "ads/CustomAnalytics.h"
#include "platform/analytics/Analytics.h"

namespace kerbside {

void InitGA::Start() {
  // A start that failed (no identity in the settings file) is logged by the analytics and
  // leaves the flag down, so nobody takes events for sent.
  if (Analytics::Initialise()) CustomAnalytics::isInitiated = true;
}

}  // namespace kerbside
