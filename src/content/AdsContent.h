#pragma once
// The ad components as the scenes hold them: the persistent ad-caller manager with the
// house-ad screen and the banner strip (boot scene), and the ad manager of each scene that
// asks for ads (menu and level scene). Ids come from "ads" of the settings file.

namespace kerbside {

class FbAdsManager;
class RemoteConfigController;
class Scene;
struct GameAssets;

// The boot scene's persistent "Ads": AdsCallerManager, HouseAdScreen, BannerStrip and their
// canvases ("Ads/AdScreen/Panel/Close" is the house ad's close button).
void BuildPersistentAds(Scene& scene, GameAssets& assets);
// The boot scene's persistent "RemoteConfig" controller, listing every value asset.
RemoteConfigController& BuildRemoteConfig(Scene& scene, GameAssets& assets);
// An "AdsManager" object with the scene's FbAdsManager.
FbAdsManager& AddAdManager(Scene& scene);

}  // namespace kerbside
