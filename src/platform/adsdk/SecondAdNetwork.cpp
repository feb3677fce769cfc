/*
 * Forwards to the current AdSimulation, which holds the started state, so this class keeps no copy
 * of id or consent.
 */
#include "platform/adsdk/SecondAdNetwork.h"

#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

void SecondAdNetwork::Initialize(const std::string& appId, int consent) {
  AdSimulation::Current().RecordInitialise(AdNetwork::Second, appId, consent);
}

bool SecondAdNetwork::IsInitialized() { return AdSimulation::Current().initialised(AdNetwork::Second); }

}  // namespace kerbside
