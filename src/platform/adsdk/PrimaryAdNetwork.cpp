/*
 * Forwards to the current AdSimulation, which holds the started state; this network passes an
 * empty application id.
 */
#include "platform/adsdk/PrimaryAdNetwork.h"

#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

void PrimaryAdNetwork::Initialise(int consent) {
  AdSimulation::Current().RecordInitialise(AdNetwork::Primary, "", consent);
}

bool PrimaryAdNetwork::IsInitialised() { return AdSimulation::Current().initialised(AdNetwork::Primary); }

}  // namespace kerbside
