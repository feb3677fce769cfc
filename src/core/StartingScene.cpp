/*
 * Fills a new store with one cleared level, starting cash, vehicle 0, music and sound, then
 * schedules the menu load; once "FirstTime" exists, a boot goes straight to the scheduling.
 */
#include "core/StartingScene.h"

#include "core/PlayerPrefsManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {

void StartingScene::Awake() {
  if (!Prefs::HasKey("FirstTime")) {
    // Stored first: the test above looks at whether the key exists, not at its value, so this
    // write alone ends the seeding for later boots.
    Prefs::SetInt("FirstTime", 1);
    if (onFirstTimeMenuEnter) onFirstTimeMenuEnter->Raise();  // its listeners run before the defaults land
    Prefs::SetInt("LevelsCleared", 1);
    Prefs::SetInt("Cash", 5000);
    PlayerPrefsManager::SetUnlockedVehicle(0);
    PlayerPrefsManager::SetMusic(true);
    PlayerPrefsManager::SetSound(true);
  }
  Invoke("GoToMainMenu", 0.1f, [this] { GoToMainMenu(); });
}

void StartingScene::GoToMainMenu() {
  if (loadingScreen) loadingScreen->SetActive(true);
  SceneManager::LoadSceneAsync(1);
}

void StartingScene::GoToFirstLevel() {
  if (loadingScreen) loadingScreen->SetActive(true);
  // Build index 2 is used when no asset is assigned.
  SceneManager::LoadSceneAsync(startingScene ? startingScene->value : 2);
}

void StartingScene::Bind(Bindings& b) {
  b.Add("GoToMainMenu", &StartingScene::GoToMainMenu);
  b.Add("GoToFirstLevel", &StartingScene::GoToFirstLevel);
}

}  // namespace kerbside
