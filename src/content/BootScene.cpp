#include "ads/InitGA.h"
#include "content/AdsContent.h"
#include "content/ContentScenes.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "core/StartingScene.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Text.h"

namespace kerbside {

void BuildBootScene(Scene& scene) {
  GameAssets& assets = GameAssets::Get();
  GameObject& canvas = kit::Canvas(scene, "BootCanvas");
  // The game's name while the profile is written, before the loading screen comes up.
  kit::Label(scene, "Splash", canvas.transform(), "Kerbside").fontSize = 72;
  GameObject& loading = kit::Panel(scene, "LoadingScreen", canvas.transform(), false);
  kit::Label(scene, "Title", loading.transform(), "Kerbside");
  kit::Label(scene, "Hint", loading.transform(), "Loading...");

  GameObject& boot = scene.CreateObject("Boot");
  auto& starting = boot.AddComponent<StartingScene>();
  starting.loadingScreen = Ref<GameObject>(loading);
  starting.startingScene = assets.startingScene;
  starting.onFirstTimeMenuEnter = assets.onFirstTimeMenuEnter;
  boot.AddComponent<InitGA>();

  // The ad-caller manager, the house-ad screen and the remote configuration live for the whole run.
  BuildPersistentAds(scene, assets);
  BuildRemoteConfig(scene, assets);
}

void BuildEnvironmentScene(Scene& scene) { scene.CreateObject("Environment"); }

}  // namespace kerbside
