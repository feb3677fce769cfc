#include "ads/InitGA.h"
#include "content/AdsContent.h"
#include "content/ContentScenes.h"
#include "content/GameAssets.h"
#include "content/QuickPlay.h"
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

void BuildMainMenuScene(Scene& scene) {
  GameObject& canvas = kit::Canvas(scene, "MenuCanvas");
  Text& title = kit::Label(scene, "Title", canvas.transform(), "Kerbside");
  title.fontSize = 72;
  kit::Label(scene, "Tagline", canvas.transform(), "Park it. Drive it.");
  auto& play = canvas.AddComponent<QuickPlay>();
  kit::ButtonTo(scene, "Play", canvas.transform(), "Play", play, "Play");
  kit::Label(scene, "Keys", canvas.transform(), "Arrows or WASD drive, space is the handbrake");
  AddAdManager(scene);
}

void BuildEnvironmentScene(Scene& scene) { scene.CreateObject("Environment"); }

}  // namespace kerbside
