// The level scene's ad manager: the interstitials at level ends and pauses, and the
// rewarded videos of the double reward and the level skip.

#include "content/AdsContent.h"
#include "content/level/LevelSceneBuilder.h"

namespace kerbside {

void LevelSceneBuilder::Ads() { AddAdManager(scene_); }

}  // namespace kerbside
