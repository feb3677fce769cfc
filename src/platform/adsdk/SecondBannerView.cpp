/*
 * Passes the view's own unit to the simulation to hide it.
 */
#include "platform/adsdk/SecondBannerView.h"

#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

void SecondBannerView::Hide() { AdSimulation::Current().Hide(unit()); }

}  // namespace kerbside
