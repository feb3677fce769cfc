/*
 * Runs the menu as a small state machine: ChangeScreen swaps two canvases and records the new
 * state, which the back key and the loading guard rely on. A level reaches selectedLevel from a
 * button or the play screen, option 0 of the level screen stores it, and Drive loads a scene once
 * the shown vehicle is owned. The settings store is the shared state: cash, ownership, switches
 * and mode flags are read from it when needed, not cached here. Update redraws the cash and polls
 * for a finished reward video, so payment arrives some frames after the request.
 */
#include "menus/MainMenuScript.h"

#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/CustomAnalytics.h"
#include "ads/FbAdsManager.h"
#include "ads/ZORAdCaller.h"
#include "core/PlayerPrefsManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleDatabase.h"

namespace kerbside {
namespace {

constexpr int kLevelScene = 2;
constexpr int kEndlessScene = 4;
constexpr int kGarageScene = 5;

void SetText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->text = value;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void MainMenuScript::Awake() {
  // Each time the menu wakes, the stored endless location goes back to Snow; clicking an endless
  // level's button afterwards replaces it with that button's track.
  PlayerPrefsManager::SetInfiniteDriveLocation(InfinteModeTracksType::Snow);
  // Tests for the key, not the amount, so a player who has spent down to 0 is not topped up.
  if (!Prefs::HasKey("Cash")) Prefs::SetInt("Cash", kFirstRunCash);
  if (FbAdsManager* ads = FbAdsManager::instance.get()) ads->loadAndShowBanner();
}

void MainMenuScript::Start() {
  if (CustomAnalytics::isInitiated) {
    CustomAnalytics::eventMessage("Menu_S");
  } else {
    Invoke("MenuStarted", 0.5f, [] { CustomAnalytics::eventMessage("Menu_S"); });
  }
  // The time scale is a global, so a value set by another scene would otherwise still apply in the
  // menu.
  Time::timeScale = 1.0f;
  currentState = MainMenuState::PlayScreen;
  // The switches show what is stored; the stored flags themselves are left as they are.
  const bool sound = PlayerPrefsManager::GetSound();
  const bool music = PlayerPrefsManager::GetMusic();
  Show(soundOn, sound);
  Show(soundOff, !sound);
  Show(musicOn, music);
  Show(musicOff, !music);
  // The two switches act in different places: sound sets the listener's volume, music starts or
  // stops bgMusic. With sound off and music on, the source is still started.
  AudioListener::SetVolume(sound ? 1.0f : 0.0f);
  if (AudioSource* source = bgMusic.get(); source && music) source->Play();
}

void MainMenuScript::Update() {
  // Written before the reward poll, so cash paid in this frame reaches the readouts on the next
  // one.
  WriteCash();
  PollReward();
  if (!Device::HasCurrent() || !Device::Current().backKeyDown()) return;
  // Back goes one screen up per press: vehicle to level, level to play, and from play it quits.
  // During loading it does nothing, so the load keeps its screen.
  switch (currentState) {
    case MainMenuState::PlayScreen: Device::Current().Quit(); break;
    case MainMenuState::SettingsScreen:
      ChangeScreen(settingsScreenCanvas, playScreenCanvas, MainMenuState::PlayScreen);
      break;
    case MainMenuState::LevelSelectionScreen:
      ChangeScreen(levelScreenCanvas, playScreenCanvas, MainMenuState::PlayScreen);
      break;
    case MainMenuState::VehicleSelectionScreen:
      ChangeScreen(vehicleSelectionCanvas, levelScreenCanvas, MainMenuState::LevelSelectionScreen);
      break;
    case MainMenuState::LoadingScreen: break;
  }
}

void MainMenuScript::PollReward() {
  const int watched = Prefs::GetInt("RewardWacthed");
  // A finished video can be reported by the ad caller's flag or by a stored 1. Joining them with
  // || gives one payment of 2000 even when both are set in the same frame. With no flag and a
  // stored value other than 1 or 2, the method leaves at once.
  if (ZORAdCaller::GetAdCompleteCall(AdType::Reward) || watched == 1) {
    PlayerPrefsManager::IncreaseCash(kRewardCash);
  } else if (watched != 2) {
    return;
  }
  // A finished video pays once; a failed one (2) pays nothing. Either way the menu's sound
  // comes back and the hand-over is cleared.
  if (AudioSource* own = OwnAudio()) own->SetVolume(1.0f);
  // Both reports are cleared together; one left set would pay again on the next frame.
  Prefs::SetInt("RewardWacthed", 0);
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, false);
}

// ---------------------------------------------------------------- screens

void MainMenuScript::Show(const Ref<GameObject>& screen, bool on) {
  if (GameObject* go = screen.get()) go->SetActive(on);
}

// Canvases and state have to change together: the back key picks its target from currentState, not
// from which canvas is visible.
void MainMenuScript::ChangeScreen(const Ref<GameObject>& from, const Ref<GameObject>& to, MainMenuState next) {
  currentState = next;
  Show(from, false);
  Show(to, true);
}

bool MainMenuScript::Loading(const char* what) const {
  if (currentState != MainMenuState::LoadingScreen) return false;
  Debug::Log(fmt::format("MainMenu: {0} ignored while loading", what));
  return true;
}

void MainMenuScript::playScreenOptions(int option) {
  if (Loading("play screen option")) return;
  PlayClick();
  switch (option) {
    case 0: openUrl(socialLink); break;
    case 1: openUrl(shareLink); break;
    case 2: ChangeScreen(playScreenCanvas, settingsScreenCanvas, MainMenuState::SettingsScreen); break;
    case 3: openUrl(storeLink); break;
    case 4: {
      // A profile without "LevelsCleared" would give -1: keep the choice inside the levels.
      int level = PlayerPrefsManager::GetTotalLevelsCleared() - 1;
      if (level < 0) level = 0;
      // With 10 levels and 12 cleared, the choice 11 becomes 9. A levelCount of 0 skips this upper
      // bound.
      if (levelCount > 0 && level >= levelCount) level = levelCount - 1;
      selectedLevel = level;
      ChangeScreen(playScreenCanvas, levelScreenCanvas, MainMenuState::LevelSelectionScreen);
      break;
    }
    case 5:
    case 6: break;  // empty links
    case 7:
      if (Device::HasCurrent()) Device::Current().Quit();
      break;
    default: Debug::Log("Invalid argument in Play Screen Dialogue"); break;
  }
}

void MainMenuScript::levelScreenOption(int option) {
  if (Loading("level screen option")) return;
  PlayClick();
  switch (option) {
    case 0:
      // The level is stored under "LoadLevel" and also through PlayerPrefsManager, whose value
      // ModeSelection::Start reads to find the button to pulse.
      Prefs::SetInt("LoadLevel", selectedLevel);
      PlayerPrefsManager::SetSelectedLevel(selectedLevel);
      ChangeScreen(levelScreenCanvas, vehicleSelectionCanvas, MainMenuState::VehicleSelectionScreen);
      // The vehicle screen opens on whichever vehicle the database counter points at, so price,
      // buttons and name are refreshed before any browsing.
      if (VehicleDatabase* db = database.get()) RefreshCashOptions(db->counter);
      RefreshName();
      break;
    case 1: ChangeScreen(levelScreenCanvas, playScreenCanvas, MainMenuState::PlayScreen); break;
    default: Debug::Log("Invalid entry in level screen options"); break;
  }
}

void MainMenuScript::carSelectionOptions(int option) {
  if (Loading("vehicle screen option")) return;
  PlayClick();
  VehicleDatabase* db = database.get();
  switch (option) {
    case 0: ChangeScreen(vehicleSelectionCanvas, levelScreenCanvas, MainMenuState::LevelSelectionScreen); break;
    case 1: Drive(); break;
    case 2:
      if (db) {
        // Stepping comes first because the refresh reads db->counter to choose the price and the
        // buttons.
        db->PreviousVehicle();
        RefreshCashOptions(db->counter);
      }
      RefreshName();
      break;
    case 3:
      if (db) db->NextVehicle();
      RefreshName();
      if (db) RefreshCashOptions(db->counter);
      break;
    case 4: OpenGarage(); break;
    default: Debug::Log("Invalid argument in Play Screen Dialogue"); break;
  }
}

// Needs a vehicle on show that the player owns. Either refusal returns before the state changes,
// so the menu stays usable and the player can buy or browse on.
void MainMenuScript::Drive() {
  VehicleDatabase* db = database.get();
  if (!db || !db->Current()) {
    Debug::LogWarning("MainMenu: no vehicle on show to drive");
    return;
  }
  const int vehicle = db->counter;
  if (!PlayerPrefsManager::GetUnlockedVehicle(vehicle)) {
    ShowMessage(selectVehicleMessage);
    return;
  }
  ChangeScreen(vehicleSelectionCanvas, loadingScrenCanvas, MainMenuState::LoadingScreen);
  // The choice is stored before the load is requested, so it is already in the store when the next
  // scene starts.
  PlayerPrefsManager::SetSelectedVehicle(vehicle);
  db->GoToVehicle(vehicle);
  // The flag comes from LevelButton::StoreModeFlags. Without it every level loads the same scene
  // 2, and the level number travels through the store, written by levelScreenOption(0).
  if (PlayerPrefsManager::GetInfiniteDrive()) {
    SceneManager::LoadSceneAsync(kEndlessScene);
    CustomAnalytics::eventMessage(fmt::format("Menu_C_{0}", "InfiniteDrive"));
  } else {
    SceneManager::LoadSceneAsync(kLevelScene);
    // The event name carries the level, for example "Menu_C_3" for level 3.
    CustomAnalytics::eventMessage(fmt::format("Menu_C_{0}", selectedLevel));
  }
}

void MainMenuScript::OpenGarage() {
  VehicleDatabase* db = database.get();
  if (!db || !db->Current()) return;
  // The garage modifies a vehicle the player owns.
  if (!PlayerPrefsManager::GetUnlockedVehicle(db->counter)) {
    ShowMessage(selectVehicleMessage);
    return;
  }
  // Checked before the selection is stored and the loading canvas appears, so a build lacking the
  // scene leaves the vehicle screen as it was.
  if (!Engine::Current().buildSettings().Find(kGarageScene)) {
    Debug::LogWarning("MainMenu: the garage (scene 5) is not part of this build");
    return;
  }
  PlayerPrefsManager::SetSelectedVehicle(db->counter);
  Show(loadingScrenCanvas, true);
  SceneManager::LoadScene(kGarageScene);
}

// ---------------------------------------------------------------- showroom

void MainMenuScript::RefreshName() {
  VehicleDatabase* db = database.get();
  if (const VehicleProps* props = db ? db->Current() : nullptr) SetText(vehicleNameText, props->NameOfVeh);
}

void MainMenuScript::RefreshCashOptions(int vehicle) {
  VehicleDatabase* db = database.get();
  // An index outside the database would read past allVehicles; such a call leaves the price and
  // the buttons unchanged.
  if (!db || vehicle < 0 || vehicle >= db->count()) return;
  // The label goes through CurrentPrice just as buyVehicle does, so a price multiple affects the
  // shown and the charged amount alike.
  SetText(vehiclePricePlaceHolder, std::to_string(CurrentPrice(db->allVehicles[vehicle].PriceOfVeh)));
  WriteCash();
  const bool owned = PlayerPrefsManager::GetUnlockedVehicle(vehicle);
  // Ownership decides between the two buttons: buy for a vehicle not yet owned, modify for one
  // that is.
  Show(buyButton, !owned);
  Show(modifyButton, owned);
}

void MainMenuScript::WriteCash() {
  const std::string cash = PlayerPrefsManager::GetCashString();
  // The same string goes to the readouts of several screens, so none is stale when its canvas
  // opens. Unset readouts are skipped by SetText.
  for (const Ref<Text>* readout : {&cashPlaceHolder, &cashPlaceHolderMain, &cashPlaceGarageHolder, &cashPlaceHolderSettings}) {
    SetText(*readout, cash);
  }
}

int MainMenuScript::CurrentPrice(int basePrice) {
  const float multiple = Prefs::GetFloat("PriceMultiple");
  // Written as a negation so that NaN, like zero and negative values, falls back to the base
  // price.
  if (!(multiple > 0.0f)) return basePrice;
  // Computed in double because a float cannot hold every whole number above 16,777,216.
  double price = static_cast<double>(basePrice) * static_cast<double>(multiple);
  // 0.7 is stored as 0.69999999: a product within float rounding of a whole number is that
  // number, so 0.7 x 10000 costs 7000 while 1.5 x 999 still costs 1498.
  const double nearest = std::round(price);
  // The tolerance is relative, one millionth of the price. At 7000 it is 0.007, and 0.7 x 10000
  // misses by only about 0.0001, so it snaps. 1498.5 is 0.5 from a whole number, far over its
  // tolerance of about 0.0015, so it is floored to 1498.
  if (std::abs(price - nearest) <= std::abs(price) * 1e-6) price = nearest;
  price = std::floor(price);
  // Clamped while still a double, since converting a value outside the int range is undefined
  // behaviour in C++.
  if (price >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (price <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(price);
}

void MainMenuScript::buyVehicle() {
  if (Loading("buying")) return;
  VehicleDatabase* db = database.get();
  const VehicleProps* props = db ? db->Current() : nullptr;
  if (!props) return;
  // The counter is the key for ownership, and the price comes from the vehicle the database has on
  // show.
  const int vehicle = db->counter;
  // A vehicle already owned is never paid for twice.
  if (PlayerPrefsManager::GetUnlockedVehicle(vehicle)) {
    RefreshCashOptions(vehicle);
    return;
  }
  const int cash = PlayerPrefsManager::GetCash();
  const int price = CurrentPrice(props->PriceOfVeh);
  // Cash equal to the price is enough and leaves 0.
  if (cash < price) {
    ShowMessage(lessCashMessage);
    Invoke("disappearMessage", 10.0f, [this] { disappearMessage(); });
    return;
  }
  PlayerPrefsManager::SetUnlockedVehicle(vehicle);
  // A purchase is a negative increase: 5000 in cash and a price of 1498 leave 3502.
  PlayerPrefsManager::IncreaseCash(-price);
  // Comes last so that it reads the new ownership and balance, swapping the buy button for the
  // modify button.
  RefreshCashOptions(vehicle);
}

// Without a panel the message is dropped; with a panel but no Text beneath it, the panel still
// opens.
void MainMenuScript::ShowMessage(const std::string& message) {
  GameObject* panel = displayMessageText.get();
  if (!panel) return;
  panel->SetActive(true);
  if (Text* text = panel->GetComponentInChildren<Text>(true)) text->text = message;
}

void MainMenuScript::disappearMessage() { Show(displayMessageText, false); }
void MainMenuScript::disableNoInternetPanel() { Show(NoInternetCanvas, false); }

// ---------------------------------------------------------------- reward, sound, links

bool MainMenuScript::InternetStatus() {
  // Having no current device counts as offline, which also keeps Current() from being called
  // without one.
  return Device::HasCurrent() && Device::Current().internetReachability() != NetworkReachability::NotReachable;
}

void MainMenuScript::CallVideoAds() {
  if (Loading("reward video")) return;
  if (InternetStatus()) {
    // This only places the request. The payment and the return of the volume muted below happen in
    // PollReward, once the video is reported finished or failed.
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::MenuReward, true);
    if (AudioSource* own = OwnAudio()) own->SetVolume(0.0f);
  } else {
    Show(NoInternetCanvas, true);
    // The offline notice closes by itself after 2 seconds.
    Invoke("disableNoInternetPanel", 2.0f, [this] { disableNoInternetPanel(); });
  }
}

void MainMenuScript::switchSoundStatus() {
  // The new value is the opposite of the stored one, not of what the switch shows; storage, switch
  // images and volume are then set from that single value.
  const bool on = !PlayerPrefsManager::GetSound();
  PlayerPrefsManager::SetSound(on);
  Show(soundOn, on);
  Show(soundOff, !on);
  AudioListener::SetVolume(on ? 1.0f : 0.0f);
}

void MainMenuScript::switchMusicStatus() {
  const bool on = !PlayerPrefsManager::GetMusic();
  PlayerPrefsManager::SetMusic(on);
  Show(musicOn, on);
  Show(musicOff, !on);
  if (AudioSource* source = bgMusic.get()) {
    if (on) {
      source->Play();
    } else {
      source->Stop();
    }
  }
}

void MainMenuScript::setting_back() {
  if (Loading("settings back")) return;
  ChangeScreen(settingsScreenCanvas, playScreenCanvas, MainMenuState::PlayScreen);
}

// Only remembers the level; nothing is stored until levelScreenOption(0) runs.
void MainMenuScript::selectLevel(int clickedLevel) { selectedLevel = clickedLevel; }

void MainMenuScript::openUrl(const std::string& url) {
  // An unset link makes its button do nothing, with no warning logged.
  if (url.empty() || !Device::HasCurrent()) return;
  if (!Device::Current().OpenURL(url)) Debug::LogWarning("MainMenu: the link " + url + " was refused");
}

// Looked up on each call and null when the object has no audio source, so callers test the result.
AudioSource* MainMenuScript::OwnAudio() const { return gameObject().GetComponent<AudioSource>(); }

void MainMenuScript::PlayClick() {
  // Clicks go through the menu's own source, the one CallVideoAds turns down to 0, and not through
  // bgMusic.
  if (AudioSource* own = OwnAudio(); own && click) own->PlayOneShot(click);
}

void MainMenuScript::buttonClick() { PlayClick(); }

void MainMenuScript::Bind(Bindings& b) {
  // The strings are independent of the C++ names: renaming a method does not change the name it is
  // bound under.
  b.Add("playScreenOptions", &MainMenuScript::playScreenOptions);
  b.Add("levelScreenOption", &MainMenuScript::levelScreenOption);
  b.Add("carSelectionOptions", &MainMenuScript::carSelectionOptions);
  b.Add("buyVehicle", &MainMenuScript::buyVehicle);
  b.Add("CallVideoAds", &MainMenuScript::CallVideoAds);
  b.Add("switchSoundStatus", &MainMenuScript::switchSoundStatus);
  b.Add("switchMusicStatus", &MainMenuScript::switchMusicStatus);
  b.Add("setting_back", &MainMenuScript::setting_back);
  b.Add("selectLevel", &MainMenuScript::selectLevel);
  b.Add("openUrl", &MainMenuScript::openUrl);
  b.Add("buttonClick", &MainMenuScript::buttonClick);
  b.Add("disappearMessage", &MainMenuScript::disappearMessage);
  b.Add("disableNoInternetPanel", &MainMenuScript::disableNoInternetPanel);
  b.Add("RateUs", &MainMenuScript::RateUs);
}

nlohmann::json MainMenuScript::Inspect() const {
  auto j = Behaviour::Inspect();
  // Exported as the enum's number, so 3 means the vehicle selection screen.
  j["currentState"] = static_cast<int>(currentState);
  j["selectedLevel"] = selectedLevel;
  return j;
}

}  // namespace kerbside
