/*
 * Runs one level scene from loading to its end. Awake enters the loading state, Start applies
 * stored settings, spawns the vehicle and schedules InititateGameplay, and ChangeGameState then
 * switches panels, music and time scale for the state it is given. LevelStarted has to run before
 * Start, because the level it records decides which vehicle list is used and whether the
 * environment scene is added. LevelClear and LevelFailed are accepted only during play and set
 * levelEnded_, which blocks a return to play. Rewarded videos are only requested by the buttons;
 * Update polls for their completion and pays out.
 */
#include "core/GameControllerScript.h"

#include <fmt/format.h>

#include "ads/CustomAnalytics.h"
#include "ads/FbAdsManager.h"
#include "ads/ZORAdCaller.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "core/PlayerPrefsManager.h"
#include "multiplayer/TolvNetwork.h"
#include "objectives/Checkpoint.h"
#include "objectives/ParkingLevelManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleSettings.h"
#include "traffic/hitDetect.h"
#include "vehicle/LightController.h"

namespace kerbside {
namespace {

// Accepts an empty handle, so a scene that leaves a panel unset just skips it and callers need no
// check of their own.
void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameControllerScript::Awake() {
  // The loading state is entered here so that LevelClear and LevelFailed, which demand isGamePlay,
  // are refused until play begins.
  Time::targetFrameRate = 90;
  VehicleSettings::Current().controllerType = VehicleControllerType::Mobile;
  if (LevelManager* manager = levelManager.get()) lastCheckpoint = manager->instPoint;
  ChangeGameState(GameState::isLoading);
  const int selected = PlayedLevel();
  // Level indexes count from 0 in storage and analytics but from 1 on screen: index 4 sends
  // "S_L_4" and shows "Level 5".
  CustomAnalytics::eventMessage(fmt::format("S_L_{0}", selected));
  if (Text* label = levelNumber.get()) label->text = fmt::format("Level {0}", Mathf::SaturatingAdd(selected, 1));
  // Counts every start of the scene, restarts included. ShowAds reads this count and sets it back
  // to 0 when it makes a request.
  Constants::adsCounter = Mathf::SaturatingAdd(Constants::adsCounter, 1);
}

void GameControllerScript::Start() {
  // Additive loading keeps the level scene alive beside the environment. The flag is true until
  // LevelStarted replaces it with the level's own choice.
  if (loadEnvironment) SceneManager::LoadScene(3, LoadSceneMode::Additive);
  SetMusic(PlayerPrefsManager::GetBool("Music", false));
  SetSound(PlayerPrefsManager::GetBool("Sound", false));
  // Play opens half a second later, which leaves the loading screen up while the vehicle is
  // spawned below.
  Invoke("InititateGameplay", 0.5f, [this] { InititateGameplay(); });
  // A pause sets the time scale to 0 and the loading state does not restore it, so a level
  // restarted from the pause dialog relies on this line to run again.
  Time::timeScale = 1.0f;
  // These three keys live in stored preferences, not in the scene, so values left by an earlier
  // level are cleared at each start.
  Prefs::SetInt("Pause", 0);
  Prefs::SetInt("GameOver", 0);
  Prefs::SetInt("LevelClear", 0);
  instPlayer(PlayerPrefsManager::GetSelectedVehicle());
  if (FbAdsManager* ads = FbAdsManager::instance.get()) {
    ads->LoadInterstitial();
    ads->LoadRewardedVideo();
  }
}

// Completion of a video is found by polling each frame, so a payout may come any number of frames
// after the button that asked for it.
void GameControllerScript::Update() { PollRewardedVideo(); }

// ---------------------------------------------------------------- play states

void GameControllerScript::ChangeGameState(GameState newState) {
  // A level ends at most once: once cleared or failed, nothing puts it back in play, and a
  // pause (whose resume would) is refused too.
  if (levelEnded_ && (newState == GameState::isGamePlay || newState == GameState::isPause)) return;
  // Loading still gets through after the level has ended, which is how the end-of-level dialogs
  // leave the scene. The state is stored before the panels change, so code reached from the switch
  // already sees the new one.
  currentState = static_cast<int>(newState);
  ParkingLevelManager* parking = parkingLevelManager.get();
  switch (newState) {
    case GameState::isGamePlay:
      // Undoes the 0 set by a pause; resuming is this same transition, so both the loading and the
      // pause panels are hidden here.
      Time::timeScale = 1.0f;
      if (parking) parking->ShowHideParkingCanvas(true);
      Show(loadingScreen, false);
      Show(pauseDialogue, false);
      break;
    case GameState::isPause:
      if (parking) parking->ShowHideParkingCanvas(false);
      Show(pauseDialogue, true);
      Time::timeScale = 0.0f;
      break;
    case GameState::isLevelClear:
      if (parking) parking->ShowHideParkingCanvas(false);
      // The background source is reused for the winning sound, which replaces the music clip;
      // looping is turned off so that it plays once.
      if (AudioSource* music = bgMusic.get()) {
        music->clip = winningSound;
        music->loop = false;
        music->Play();
      }
      Show(levelClearDialogue, true);
      break;
    case GameState::isGameOver:
      if (parking) parking->ShowHideParkingCanvas(false);
      Show(gameOverDialogue, true);
      break;
    case GameState::isLoading:
      if (parking) parking->ShowHideParkingCanvas(false);
      Show(loadingScreen, true);
      break;
  }
}

// Normally reached from the timer set in Start. It does nothing once levelEnded_ is set, so a late
// timer cannot cover the end-of-level state.
void GameControllerScript::InititateGameplay() {
  if (levelEnded_) return;  // the level ended during the loading wait (the engine button starts play early)
  ChangeGameState(GameState::isGamePlay);
  if (ParkingLevelManager* parking = parkingLevelManager.get()) parking->ShowHideParkingCanvas(true);
}

// ---------------------------------------------------------------- level start and spawning

void GameControllerScript::LevelStarted(Level& selectedLevel) {
  level = Ref<Level>(selectedLevel);
  // The spawn point: the level controller has just pointed the level manager at it (the
  // controller's own creation step may have run before that and found nothing yet).
  LevelManager* manager = levelManager.get();
  // Replaces the value Awake took. The level's own point is used only when there is no manager or
  // the manager has no point.
  lastCheckpoint = manager && manager->instPoint ? manager->instPoint : selectedLevel.instantiationPoint;
  // Start reads this flag, so a change made after Start has run has no effect on the environment
  // scene.
  loadEnvironment = selectedLevel.toLoadTraffic;
  checkPointParent = selectedLevel.checkpointManager;
  const auto mode = static_cast<ModeType>(selectedLevel.currentModeType);
  if (mode == ModeType::EasyParking || mode == ModeType::HardParking) {
    Show(minimap, false);
    if (ParkingLevelManager* parking = parkingLevelManager.get()) {
      // The hit limit is written before InititateMode so that the mode starts with this level's
      // number already in place.
      parking->totalHits = selectedLevel.hitsAllowed;
      parking->InititateMode();
    }
    if (ChaseCamera* chase = cameraObj ? cameraObj->GetComponent<ChaseCamera>() : nullptr) {
      chase->useOcclusion = false;
      chase->useOrbitReset = false;
    }
  } else if (mode == ModeType::Career) {
    // Only the two parking modes and Career set the minimap; the other modes leave it as the scene
    // has it.
    Show(minimap, true);
  }
}

// Chooses the template list by mode: the parking list for the two parking modes, the root list for
// the rest, and none for Multiplayer. With no level recorded nothing is spawned, though a vehicle
// controller already set is still wired up.
void GameControllerScript::instPlayer(int index) {
  if (PlayerPrefsManager::IsMultiplayer()) return;  // the networked match spawns and wires the vehicle
  if (Level* current = level.get()) {
    const auto mode = static_cast<ModeType>(current->currentModeType);
    if (mode == ModeType::EasyParking || mode == ModeType::HardParking) {
      SpawnTruckFrom(truckArrayParking, index);
    } else if (mode != ModeType::Multiplayer) {
      SpawnTruckFrom(truckArrayRoot, index);
    }
  }
  if (VehicleController* spawned = vehicleController.get()) AssigningReferencesToPlayer(spawned->gameObject());
  // Raised even when no vehicle was spawned, in which case playerRef may be empty; listeners have
  // to cope with that. It comes after the wiring, so lights and camera are already connected when
  // they answer.
  if (onCarInstantiated) {
    onCarInstantiated->toAssign = playerRef;
    onCarInstantiated->Raise();
  }
}

// Valid indexes run from 0 to size minus 1: with three templates, index 3 is logged and refused.
// An empty template slot is refused as well, and in both cases vehicleController keeps its earlier
// value.
void GameControllerScript::SpawnTruckFrom(const std::vector<Prefab>& templates, int index) {
  if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[index]) {
    Debug::LogError(fmt::format("There is no vehicle template {0} for this level", index));
    return;
  }
  // Without a level manager or a spawn point the vehicle appears at the world origin, unrotated.
  Transform* spawn = levelManager ? levelManager->instPoint.get() : nullptr;
  Vector3 position = spawn ? spawn->position() : Vec3::zero;
  Quaternion rotation = spawn ? spawn->rotation() : Quat::identity;
  VehicleController* spawned = VehicleRegistry::SpawnPlayerVehicle(templates[index], position, rotation, true, false);
  vehicleController = Ref<VehicleController>(spawned);
}

// Also the entry point for a vehicle that instPlayer did not spawn, as in a networked match. Each
// part is optional: a vehicle without lights or a hit reporter is still recorded as the player.
void GameControllerScript::AssigningReferencesToPlayer(GameObject& vehicle) {
  vehicleController = Ref<VehicleController>(vehicle.GetComponent<VehicleController>());
  playerRef = Ref<GameObject>(vehicle);
  playerLights = Ref<LightController>(vehicle.GetComponent<LightController>());
  // The camera receives its target before it is activated, so it does not start up without a
  // vehicle to follow.
  if (GameObject* camera = cameraObj.get()) {
    if (ChaseCamera* chase = camera->GetComponent<ChaseCamera>(); chase && vehicleController) {
      chase->SetTarget(*vehicleController);
    }
    camera->SetActive(true);
  }
  if (hitDetect* reporter = vehicle.GetComponent<hitDetect>()) {
    reporter->GamecontrollerScript = Ref<GameControllerScript>(*this);
    reporter->parkingLevelManager = parkingLevelManager;
  }
  // The indicator images belong to this scene while the light controller comes with the vehicle,
  // so they are handed over after each spawn.
  if (LightController* lights = playerLights.get()) {
    lights->LeftIndImage = leftIndImage;
    lights->RightIndImage = rightIndImage;
    lights->DoubleIndImage = doubleIndImage;
    lights->FullLightsImage = fullLightImage;
  }
}

// ---------------------------------------------------------------- level end

void GameControllerScript::LevelClear() {
  // Refuses calls made while loading, paused or already ended, so score, cash and progress are
  // granted at most once per level.
  if (state() != GameState::isGamePlay) return;
  levelEnded_ = true;
  PlayerPrefsManager::IncreaseScore(kLevelClearScore);
  PlayerPrefsManager::IncreaseCash(kLevelClearCash);
  if (Text* score = levelClearScore.get()) score->text = PlayerPrefsManager::GetCashString();
  const int selected = PlayedLevel();
  // Clearing index 4 unlocks index 5 and marks index 4 complete. The saturating add keeps the
  // largest int from overflowing.
  PlayerPrefsManager::SetLevelUnlock(Mathf::SaturatingAdd(selected, 1));
  PlayerPrefsManager::SetLevelComplete(selected);
  CustomAnalytics::eventMessage(fmt::format("C_L_{0}", selected));
  ShowAds(AdLocation::LevelClear);
  // Follows the cash update, so the dialog opens with the new total already in its text.
  ChangeGameState(GameState::isLevelClear);
  if (Level* current = level.get()) current->Completed();
  if (onLevelClearEvent) onLevelClearEvent->Raise();
}

// Guarded like LevelClear, so whichever of the two comes first decides the result. A failure
// stores no score, cash or progress.
void GameControllerScript::LevelFailed() {
  if (state() != GameState::isGamePlay) return;
  levelEnded_ = true;
  ShowAds(AdLocation::LevelFail);
  CustomAnalytics::eventMessage(fmt::format("F_L_{0}", PlayedLevel()));
  ChangeGameState(GameState::isGameOver);
  if (onLevelFailEvent) onLevelFailEvent->Raise();
}

// Tells the level it is completed and nothing more: state, rewards, ads and the clear event are
// left alone.
void GameControllerScript::LevelEnded() {
  if (Level* current = level.get()) current->Completed();
}

// The controller is asked only when its list has entries; otherwise the stored index is returned
// unchanged, even if no such level exists.
int GameControllerScript::PlayedLevel() const {
  const int stored = PlayerPrefsManager::GetSelectedLevel();
  const LevelController* levels = levelController.get();
  return levels && !levels->allLevels.empty() ? levels->IndexToOpen(stored) : stored;
}

// From a count of 0, the first level start makes it 1 and nothing is requested; the second makes
// it 2, so one request goes out and the count returns to 0. A second call in the same level
// therefore returns at once.
void GameControllerScript::ShowAds(AdLocation location) {
  if (Constants::adsCounter <= 1) return;
  Debug::Log("Showing Adssssss");
  Constants::adsCounter = 0;
  ZORAdCaller::SetAdCall(AdType::Interstitial, location, true);
}

// ---------------------------------------------------------------- HUD helpers

void GameControllerScript::OpenParkingBar() {
  if (parkingBar && !parkingBar->activeSelf()) parkingBar->SetActive(true);
}

// The fill is emptied on closing so that the next opening does not show old progress.
void GameControllerScript::CloseParkingBar() {
  if (!parkingBar || !parkingBar->activeSelf()) return;
  parkingBar->SetActive(false);
  if (Image* fill = parkingBarFill.get()) fill->SetFillAmount(0.0f);
}

void GameControllerScript::FillParkingBar(float amount) {
  if (Image* fill = parkingBarFill.get()) fill->SetFillAmount(amount);
}

// The name passed here labels the delayed call that hides the panel after three seconds.
void GameControllerScript::TellPlayerToReverse() { ShowForSeconds(reverseIndication, 3.0f, "closeReverse"); }

void GameControllerScript::PlayOneShotSound(const std::shared_ptr<AudioClip>& clip) {
  if (AudioSource* source = instructions.get()) source->PlayOneShot(clip);
}

// The handle is captured by value, so the delayed call does not depend on the caller's variable,
// and Show tests it again when the delay is over.
void GameControllerScript::ShowForSeconds(const Ref<GameObject>& panel, float seconds, const std::string& name) {
  Show(panel, true);
  Invoke(name, seconds, [this, panel] { Show(panel, false); });
}

// ---------------------------------------------------------------- dialogs and scene changes

void GameControllerScript::LoadScene(int buildIndex) { SceneManager::LoadSceneAsync(buildIndex); }

void GameControllerScript::pauseGame() { ChangeGameState(GameState::isPause); }

// Actions are 0 for the menu, 1 for restart and 2 for resume; other values do nothing. For the
// first two, a network object, if set, is told before the scene change begins.
void GameControllerScript::pauseElements(int action) {
  switch (action) {
    case 0:
      ChangeGameState(GameState::isLoading);
      if (TolvNetwork* network = tolvNetwork.get()) network->GoToMenu();
      LoadScene(1);
      break;
    case 1:
      ChangeGameState(GameState::isLoading);
      if (TolvNetwork* network = tolvNetwork.get()) network->RestartGame();
      Restart();
      break;
    case 2:
      ChangeGameState(GameState::isGamePlay);
      break;
    default:
      break;
  }
}

void GameControllerScript::levelClearMenu(int action) {
  // When the latest ad location is one of the two reward ones, no interstitial is asked for on top
  // of it. Otherwise the count in ShowAds still applies, so a request already made by LevelClear
  // stops this one.
  const AdLocation last = ZORAdCaller::lastAdLocation;
  if (last != AdLocation::LevelClearReward && last != AdLocation::LevelSkipReward) {
    if (level && level->toShowAds) ShowAds(AdLocation::LevelClear);
  }
  ChangeGameState(GameState::isLoading);
  switch (action) {
    case 0:
      LoadScene(1);
      break;
    case 1:
      Restart();
      break;
    case 2: {
      const int levels = levelController ? static_cast<int>(levelController->allLevels.size()) : 0;
      if (Mathf::SaturatingAdd(PlayedLevel(), 2) < levels - 1) {
        NextLevel();
      } else {
        LoadScene(1);
      }
      break;
    }
    default:
      break;
  }
}

void GameControllerScript::gameOverMenu(int action) {
  ChangeGameState(GameState::isLoading);
  if (action == 1) {
    Restart();
  } else if (action == 0) {
    LoadScene(1);
  }
}

// Keeps the stored selection as it is and reloads scene 2, where Awake and Start set everything up
// again.
void GameControllerScript::Restart() {
  PlayerPrefsManager::SetSelectedLevel(PlayerPrefsManager::GetSelectedLevel());
  LoadScene(2);
}

void GameControllerScript::NextLevel() {
  // Counts on from the level really played, not the stored number: if a stored 12 was replaced by
  // index 3, the next level is 4.
  PlayerPrefsManager::SetSelectedLevel(Mathf::SaturatingAdd(PlayedLevel(), 1));
  LoadScene(2);
}

void GameControllerScript::Menu() { LoadScene(1); }

void GameControllerScript::GoToAnotherScene(int number) { LoadScene(number); }

// Index 0 is stored too, but opens scene 1, the one Menu loads, in place of the level scene. The
// loading panel is shown directly, without changing the play state.
void GameControllerScript::GoToLevel(int levelIndex) {
  Show(loadingScreen, true);
  PlayerPrefsManager::SetSelectedLevel(levelIndex);
  LoadScene(levelIndex == 0 ? 1 : 2);
}

// Both arguments are ignored; they only select this overload, which opens scene 4 and leaves the
// stored level alone.
void GameControllerScript::GoToLevel(int, bool) {
  Show(loadingScreen, true);
  LoadScene(4);
}

// ---------------------------------------------------------------- rewarded videos

void GameControllerScript::DoubleReward() {
  if (InternetStatus()) {
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelClearReward, true);
    Debug::Log("Cash is added");
  } else {
    ShowForSeconds(NoInternetCanvas, 2.0f, "HideNoInternet");
  }
}

// Only requests the video. When it finishes, PollRewardedVideo calls LevelClear, which still
// demands that the level be in play at that moment.
void GameControllerScript::CallSkipLevelAd() {
  if (InternetStatus()) {
    ZORAdCaller::SetAdCall(AdType::Reward, AdLocation::LevelSkipReward, true);
    Time::timeScale = 1.0f;
  } else {
    ShowForSeconds(NoInternetCanvas, 2.0f, "HideNoInternet");
  }
}

void GameControllerScript::SkipTheLevel() { LevelClear(); }

void GameControllerScript::BannerOff() { Show(watchvideo, false); }

void GameControllerScript::PollRewardedVideo() {
  // Either signal is enough: the ad caller's completion flag or the stored key. Both are reset
  // below, because one left set would pay again on the next frame.
  if (!ZORAdCaller::GetAdCompleteCall(AdType::Reward) && Prefs::GetInt("RewardWacthed") != 1) return;
  // The reward depends on the most recent ad location, not on which button was pressed. Any other
  // location pays nothing here, yet its signals are cleared too.
  switch (ZORAdCaller::lastAdLocation) {
    case AdLocation::LevelSkipReward: LevelClear(); break;
    case AdLocation::LevelClearReward: GetDoubleReward(); break;
    default: break;
  }
  // Each finished video is consumed once.
  Prefs::SetInt("RewardWacthed", 0);
  ZORAdCaller::SetAdCompleteCall(AdType::Reward, false);
}

void GameControllerScript::GetDoubleReward() {
  PlayerPrefsManager::IncreaseCash(kDoubleRewardCash);
  // Hiding the button keeps it from being pressed again after the payout. With the 2000 from
  // LevelClear, a doubled level brings 4000 cash.
  Show(doubleRewardButton, false);
  if (Text* score = levelClearScore.get()) score->text = PlayerPrefsManager::GetCashString();
}

// ---------------------------------------------------------------- music and sound

void GameControllerScript::SetMusic(bool on) {
  // Storing comes first, so the switch methods, which invert the stored value, agree with the
  // icons. Start also passes through here, writing back the value it has just read.
  PlayerPrefsManager::SetMusic(on);
  Show(musicOn, on);
  Show(musicOff, !on);
  if (AudioSource* music = bgMusic.get()) {
    if (on) {
      music->Play();
    } else {
      music->Stop();
    }
  }
}

void GameControllerScript::SetSound(bool on) {
  PlayerPrefsManager::SetSound(on);
  Show(soundOn, on);
  Show(soundOff, !on);
  // Muting is done at the listener, so individual sources need no change and sources created later
  // are covered.
  AudioListener::SetVolume(on ? 1.0f : 0.0f);
}

void GameControllerScript::switchMusicStatus() { SetMusic(!PlayerPrefsManager::GetMusic()); }

void GameControllerScript::switchSoundStatus() { SetSound(!PlayerPrefsManager::GetSound()); }

// ---------------------------------------------------------------- vehicle buttons

void GameControllerScript::leftInd() {
  if (LightController* lights = playerLights.get()) lights->leftIndOn();
}

void GameControllerScript::rightInd() {
  if (LightController* lights = playerLights.get()) lights->rightIndOn();
}

void GameControllerScript::doubleInd() {
  if (LightController* lights = playerLights.get()) lights->doubleIndicators();
}

void GameControllerScript::frontLights() {
  if (LightController* lights = playerLights.get()) lights->frontLightsToggle();
}

void GameControllerScript::playSound(int soundToPlay) {
  // The range is tested before the lights are looked up, so a wrong number is logged even when
  // there is no vehicle.
  if (soundToPlay < 0 || soundToPlay > 4) {
    Debug::Log("Wrong entry in playSound");
    return;
  }
  LightController* lights = playerLights.get();
  if (!lights) return;
  switch (soundToPlay) {
    case 0: lights->playReverseSound(); break;
    case 1: lights->playBrakeSound(); break;
    case 2: lights->playWiperSound(); break;
    case 3: lights->playHornSound(); break;
    case 4: lights->playRadioChatter(); break;
  }
}

void GameControllerScript::toggleEngine() {
  // The engine coroutine is started even after the level has ended; only the state change below is
  // held back.
  if (VehicleController* vehicle = vehicleController.get()) StartCoroutine(vehicle->StartEngineDelayed());
  // The engine button may end the loading wait early, but never reopens a level that has
  // already been cleared or failed: that would let it end (and pay) a second time.
  if (levelEnded_) return;
  // Written directly, not through ChangeGameState, so the panels, parking canvas and time scale
  // stay as they are. During loading this means the level can already be cleared or failed while
  // InititateGameplay has yet to hide the loading screen.
  currentState = static_cast<int>(GameState::isGamePlay);
}

// Without a player or a vehicle controller nothing is changed. Otherwise the body is made
// non-kinematic, so that physics moves it, before control is allowed.
void GameControllerScript::RegisterPlayerAsMainVehicle() {
  VehicleController* vehicle = playerRef ? playerRef->GetComponent<VehicleController>() : nullptr;
  if (!vehicle) return;
  VehicleRegistry::RegisterPlayerVehicle(*vehicle);
  if (Rigidbody* body = vehicle->rigidbody()) body->SetKinematic(false);
  vehicle->canControl = true;
}

void GameControllerScript::openUrl(const std::string& url) { Device::Current().OpenURL(url); }

// Tells only that some network is reachable, not that an ad is ready to play.
bool GameControllerScript::InternetStatus() {
  return Device::Current().internetReachability() != NetworkReachability::NotReachable;
}

// ---------------------------------------------------------------- bindings and dumps

void GameControllerScript::Bind(Bindings& b) {
  b.Add("LevelClear", &GameControllerScript::LevelClear);
  b.Add("LevelFailed", &GameControllerScript::LevelFailed);
  b.Add("LevelEnded", &GameControllerScript::LevelEnded);
  b.Add("OpenParkingBar", &GameControllerScript::OpenParkingBar);
  b.Add("CloseParkingBar", &GameControllerScript::CloseParkingBar);
  b.Add("FillParkingBar", &GameControllerScript::FillParkingBar);
  b.Add("TellPlayerToReverse", &GameControllerScript::TellPlayerToReverse);
  // The casts are required: the address of an overloaded method is ambiguous until its signature
  // is named.
  b.Add("GoToLevel", static_cast<void (GameControllerScript::*)(int)>(&GameControllerScript::GoToLevel));
  b.Add("GoToLevel", static_cast<void (GameControllerScript::*)(int, bool)>(&GameControllerScript::GoToLevel));
  b.Add("pauseGame", &GameControllerScript::pauseGame);
  b.Add("pauseElements", &GameControllerScript::pauseElements);
  b.Add("levelClearMenu", &GameControllerScript::levelClearMenu);
  b.Add("gameOverMenu", &GameControllerScript::gameOverMenu);
  b.Add("Restart", &GameControllerScript::Restart);
  b.Add("NextLevel", &GameControllerScript::NextLevel);
  b.Add("Menu", &GameControllerScript::Menu);
  b.Add("GoToAnotherScene", &GameControllerScript::GoToAnotherScene);
  b.Add("DoubleReward", &GameControllerScript::DoubleReward);
  b.Add("CallSkipLevelAd", &GameControllerScript::CallSkipLevelAd);
  b.Add("SkipTheLevel", &GameControllerScript::SkipTheLevel);
  b.Add("BannerOff", &GameControllerScript::BannerOff);
  b.Add("switchSoundStatus", &GameControllerScript::switchSoundStatus);
  b.Add("switchMusicStatus", &GameControllerScript::switchMusicStatus);
  b.Add("SetSound", &GameControllerScript::SetSound);
  b.Add("SetMusic", &GameControllerScript::SetMusic);
  b.Add("leftInd", &GameControllerScript::leftInd);
  b.Add("rightInd", &GameControllerScript::rightInd);
  b.Add("doubleInd", &GameControllerScript::doubleInd);
  b.Add("frontLights", &GameControllerScript::frontLights);
  b.Add("playSound", &GameControllerScript::playSound);
  b.Add("toggleEngine", &GameControllerScript::toggleEngine);
  b.Add("RegisterPlayerAsMainVehicle", &GameControllerScript::RegisterPlayerAsMainVehicle);
  b.Add("openUrl", &GameControllerScript::openUrl);
  b.Add("InternetStatus", &GameControllerScript::InternetStatus);
  b.Add("InititateGameplay", &GameControllerScript::InititateGameplay);
  b.Add("GetDoubleReward", &GameControllerScript::GetDoubleReward);
}

nlohmann::json GameControllerScript::Inspect() const {
  // The order has to follow the numbers of GameState, since currentState is used as the index. A
  // new state needs an entry here and a higher limit in the test below; values outside 0 to 4 give
  // "?".
  static const char* kStates[] = {"isGamePlay", "isPause", "isLevelClear", "isGameOver", "isLoading"};
  auto j = Behaviour::Inspect();
  j["currentState"] = currentState >= 0 && currentState < 5 ? kStates[currentState] : "?";
  j["level"] = level ? level->gameObject().name() : "";
  j["player"] = playerRef ? playerRef->name() : "";
  j["loadEnvironment"] = loadEnvironment;
  return j;
}

}  // namespace kerbside
