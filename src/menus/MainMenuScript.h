#pragma once
// The main menu (scene 1): the play, settings, level and vehicle screens and the loading
// screen; buying vehicles in the showroom, driving one into the chosen level, paying the
// menu's rewarded video, the sound and music switches, and every cash readout.
//
// Option numbers outside a screen's table are logged and ignored, and so is every option
// while the loading screen shows, so pressing Drive twice starts one load.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class AudioSource;
class Button;
class Text;
class VehicleDatabase;

class MainMenuScript : public Behaviour {
 public:
  enum class MainMenuState {
    PlayScreen = 0,
    SettingsScreen = 1,
    LevelSelectionScreen = 2,
    VehicleSelectionScreen = 3,
    LoadingScreen = 4
  };

  static constexpr int kRewardCash = 2000;
  static constexpr int kFirstRunCash = 5000;

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- bound to buttons ---
  void playScreenOptions(int option);
  void levelScreenOption(int option);
  void carSelectionOptions(int option);
  void buyVehicle();
  void CallVideoAds();
  void switchSoundStatus();
  void switchMusicStatus();
  void setting_back();
  void selectLevel(int clickedLevel);
  void openUrl(const std::string& url);
  void buttonClick();
  void disappearMessage();
  void disableNoInternetPanel();
  void RateUs() {}

  static bool InternetStatus();
  // The price of a vehicle now: the base price times "PriceMultiple" when that is above 0,
  // taken down to a whole number (a product that is whole but for float rounding counts as
  // whole) and kept within the int range.
  static int CurrentPrice(int basePrice);

  MainMenuState state() const { return currentState; }

  // --- set in the scene ---
  Ref<VehicleDatabase> database;
  std::shared_ptr<AudioClip> click;
  Ref<AudioSource> bgMusic;
  Ref<GameObject> playScreenCanvas;
  Ref<GameObject> settingsScreenCanvas;
  Ref<GameObject> levelScreenCanvas;
  Ref<GameObject> vehicleSelectionCanvas;
  Ref<GameObject> loadingScrenCanvas;
  Ref<GameObject> NoInternetCanvas;
  Ref<GameObject> soundOn;
  Ref<GameObject> soundOff;
  Ref<GameObject> musicOn;
  Ref<GameObject> musicOff;
  Ref<Text> vehicleNameText;
  Ref<Text> vehiclePricePlaceHolder;
  Ref<Text> cashPlaceHolder;
  Ref<Text> cashPlaceHolderMain;
  Ref<Text> cashPlaceGarageHolder;
  Ref<Text> cashPlaceHolderSettings;
  Ref<GameObject> buyButton;
  Ref<GameObject> modifyButton;
  Ref<GameObject> displayMessageText;
  std::string lessCashMessage = "Not enough cash";
  std::string selectVehicleMessage = "Buy this vehicle first";
  // The links behind play options 0, 1 and 3.
  std::string socialLink;
  std::string shareLink;
  std::string storeLink;
  // The number of levels, to keep the preselected level inside the list (0: no bound).
  int levelCount = 0;

  // --- run time ---
  MainMenuState currentState = MainMenuState::PlayScreen;
  int selectedLevel = 0;

 private:
  void Show(const Ref<GameObject>& screen, bool on);
  void ChangeScreen(const Ref<GameObject>& from, const Ref<GameObject>& to, MainMenuState next);
  void RefreshName();
  void RefreshCashOptions(int vehicle);
  void WriteCash();
  void ShowMessage(const std::string& message);
  void PollReward();
  void Drive();
  void OpenGarage();
  void PlayClick();
  AudioSource* OwnAudio() const;
  // True, logged, while the loading screen shows.
  bool Loading(const char* what) const;
};

}  // namespace kerbside
