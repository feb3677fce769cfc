/*
 * Passes the banner's own unit to the simulation to hide it.
 */
#include "platform/adsdk/PrimaryBanner.h"

#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

void PrimaryBanner::Hide() { AdSimulation::Current().Hide(unit()); }

}  // namespace kerbside
