/*
 * Builds the objects behind the ads and fills in the references and settings ids they run on.
 * BuildPersistentAds hangs a caller, a house ad and a banner strip on one root, with two canvases
 * below it, and marks that root to outlive the scene as its last step. The components hold
 * references to the panels and labels made here, while the buttons call back into them by method
 * name. BuildRemoteConfig hands the value assets to a controller, and AddAdManager makes the
 * separate manager that a scene asks for.
 */
#include "content/AdsContent.h"

#include "ads/AdsCallerManager.h"
#include "ads/BannerStrip.h"
#include "ads/FbAdsManager.h"
#include "ads/HouseAdScreen.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "platform/ui/RectTransform.h"
#include "core/RemoteConfigController.h"
#include "platform/engine/Config.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

// Full-screen ads are drawn over everything, the banner strip over the scene's own UI.
constexpr int kAdScreenOrder = 100;
constexpr int kBannerOrder = 90;

// The platform text becomes part of the settings keys, so its spelling matters: "android" reads
// "ads.second.android.appId" and, with no dot after the platform,
// "ads.videoService.androidGameId". The values are given by position and must keep the order in
// which Ids takes them.
AdsCallerManager::Ids SecondNetworkIds(const char* platform) {
  const std::string at = std::string("ads.second.") + platform + ".";
  return {Config::GetString(at + "appId"), Config::GetString(at + "bannerId"),
          Config::GetString(at + "interstitialId"), Config::GetString(at + "rewardedId"),
          Config::GetString(std::string("ads.videoService.") + platform + "GameId")};
}

// The name also picks the edge: "Top" goes to the top, and any other name to the bottom. The label
// is handed back through the last parameter, the panel as the result.
GameObject& Strip(Scene& scene, const std::string& name, Transform& parent, BannerStrip& strip, Ref<Text>& label) {
  GameObject& panel = kit::Panel(scene, name, parent, false);
  // Along the screen's top or bottom edge, as a banner is shown.
  panel.AddComponent<RectTransform>().Set(name == "Top" ? RectTransform::Anchor::Top : RectTransform::Anchor::Bottom,
                                          {0, 0}, {728, 90});
  kit::Icon(scene, "Background", panel.transform(), "banner_strip");
  label = Ref<Text>(kit::Label(scene, "Label", panel.transform(), ""));
  // Both strips' buttons call Press on the same BannerStrip. The method is looked up by this text,
  // so the two have to be renamed together.
  kit::ButtonTo(scene, "Press", panel.transform(), "", strip, "Press");
  return panel;
}

}  // namespace

void BuildPersistentAds(Scene& scene, GameAssets& assets) {
  GameObject& root = scene.CreateObject("Ads");
  auto& caller = root.AddComponent<AdsCallerManager>();
  caller.androidIds = SecondNetworkIds("android");
  caller.iosIds = SecondNetworkIds("ios");
  caller.onRewardComplete = assets.onRewardComplete;
  // A spawned vehicle means play has begun: the fallback banner makes way.
  caller.listener.Event = assets.onCarInstantiated;

  // The house ad: a full-screen panel with the ad's source, its countdown and a close button.
  GameObject& screen = kit::Canvas(scene, "AdScreen", kAdScreenOrder);
  // Only the root is marked to survive a scene change, so the canvas has to hang below it to be
  // kept as well.
  screen.transform().SetParent(&root.transform());
  auto& house = root.AddComponent<HouseAdScreen>();
  GameObject& panel = kit::Panel(scene, "Panel", screen.transform(), false);
  kit::Icon(scene, "Background", panel.transform(), "house_ad");
  kit::ButtonTo(scene, "Ad", panel.transform(), "Kerbside Motors: new cars every week", house, "Visit");
  house.panel = Ref<GameObject>(panel);
  house.source = Ref<Text>(kit::Label(scene, "Source", panel.transform(), ""));
  house.countdown = Ref<Text>(kit::Label(scene, "Countdown", panel.transform(), ""));
  kit::ButtonTo(scene, "Close", panel.transform(), "Close", house, "Close");

  // The banner: a strip at the top (or bottom) of the screen.
  GameObject& banners = kit::Canvas(scene, "BannerStrip", kBannerOrder);
  banners.transform().SetParent(&root.transform());
  auto& strip = root.AddComponent<BannerStrip>();
  // One call fills two fields: topLabel inside Strip, topStrip from the panel it returns.
  strip.topStrip = Ref<GameObject>(Strip(scene, "Top", banners.transform(), strip, strip.topLabel));
  strip.bottomStrip = Ref<GameObject>(Strip(scene, "Bottom", banners.transform(), strip, strip.bottomLabel));
  DontDestroyOnLoad(root);
}

RemoteConfigController& BuildRemoteConfig(Scene& scene, GameAssets& assets) {
  auto& controller = scene.CreateObject("RemoteConfig").AddComponent<RemoteConfigController>();
  // Only the assets are passed on; the names they are filed under are dropped.
  for (const auto& [name, asset] : assets.intValues) controller.intValuesRC.push_back(asset);
  for (const auto& [name, asset] : assets.floatValues) controller.floatValuesRC.push_back(asset);
  for (const auto& [name, asset] : assets.boolValues) controller.boolValuesRC.push_back(asset);
  for (const auto& [name, asset] : assets.stringValues) controller.stringValuesRC.push_back(asset);
  controller.onRemoteConfigDownload = assets.onRemoteConfigDownload;
  return controller;
}

FbAdsManager& AddAdManager(Scene& scene) {
  auto& ads = scene.CreateObject("AdsManager").AddComponent<FbAdsManager>();
  // These are the "ads.primary" ids, whereas the persistent caller reads "ads.second". The video
  // service's key below is the one SecondNetworkIds reads for "android".
  ads.bannerId = Config::GetString("ads.primary.bannerId");
  ads.InterId = Config::GetString("ads.primary.interstitialId");
  ads.RewardId = Config::GetString("ads.primary.rewardedId");
  ads.videoGameId = Config::GetString("ads.videoService.androidGameId");
  return ads;
}

}  // namespace kerbside
