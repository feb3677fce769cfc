#pragma once
// The one controller of the level scene: the play state and its panels, time scale and
// music; spawning and wiring the player's vehicle; turning level clears and failures into
// stored progress, cash, analytics events, ad requests and the end-of-level dialogs; and
// the dialog, reward-video, music, sound and vehicle buttons.

#include <memory>
#include <string>
#include <vector>

#include "core/GameConstantsAndEnums.h"
#include "core/GameEvent.h"
#include "core/GameEventVGameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace kerbside {

class AudioSource;
class Checkpoint;
class Image;
class Level;
class LevelController;
class LevelManager;
class LightController;
class ParkingLevelManager;
class Text;
class TolvNetwork;
class VehicleController;

class GameControllerScript : public Behaviour {
 public:
  enum class GameState { isGamePlay = 0, isPause = 1, isLevelClear = 2, isGameOver = 3, isLoading = 4 };

  static constexpr int kLevelClearScore = 2000;
  static constexpr int kLevelClearCash = 2000;
  static constexpr int kDoubleRewardCash = 2000;

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- called by other components ---
  void LevelStarted(Level& selectedLevel);
  void LevelClear();
  void LevelFailed();
  void LevelEnded();
  void OpenParkingBar();
  void CloseParkingBar();
  void FillParkingBar(float amount);
  void TellPlayerToReverse();
  void PlayOneShotSound(const std::shared_ptr<AudioClip>& clip);
  void AssigningReferencesToPlayer(GameObject& vehicle);
  void GoToLevel(int levelIndex);
  void GoToLevel(int levelIndex, bool on);

  // --- bound to buttons ---
  void pauseGame();
  void pauseElements(int action);
  void levelClearMenu(int action);
  void gameOverMenu(int action);
  void Restart();
  void NextLevel();
  void Menu();
  void GoToAnotherScene(int number);
  void DoubleReward();
  void CallSkipLevelAd();
  void SkipTheLevel();
  void BannerOff();
  void switchSoundStatus();
  void switchMusicStatus();
  void SetSound(bool on);
  void SetMusic(bool on);
  void leftInd();
  void rightInd();
  void doubleInd();
  void frontLights();
  void playSound(int soundToPlay);
  void toggleEngine();
  void RegisterPlayerAsMainVehicle();
  void openUrl(const std::string& url);
  bool InternetStatus();

  // --- internal steps, public for the scene and tests ---
  void ChangeGameState(GameState newState);
  void InititateGameplay();
  void instPlayer(int index);
  void GetDoubleReward();
  // Asks for an interstitial when the pacing counter allows (at most one per two level starts).
  static void ShowAds(AdLocation location);

  GameState state() const { return static_cast<GameState>(currentState); }

  // --- set in the scene ---
  Ref<LevelManager> levelManager;
  Ref<LevelController> levelController;
  Ref<ParkingLevelManager> parkingLevelManager;
  Ref<TolvNetwork> tolvNetwork;
  std::vector<Prefab> truckArrayRoot;
  std::vector<Prefab> truckArrayParking;
  Ref<GameObject> cameraObj;
  Ref<GameObject> pauseDialogue;
  Ref<GameObject> levelClearDialogue;
  Ref<GameObject> gameOverDialogue;
  Ref<GameObject> loadingScreen;
  Ref<Text> levelClearScore;
  Ref<Text> levelNumber;
  Ref<GameObject> watchvideo;
  Ref<GameObject> NoInternetCanvas;
  Ref<GameObject> doubleRewardButton;
  Ref<GameObject> reverseIndication;
  Ref<GameObject> minimap;
  Ref<GameObject> parkingBar;
  Ref<Image> parkingBarFill;
  Ref<GameObject> leftIndImage;
  Ref<GameObject> rightIndImage;
  Ref<GameObject> doubleIndImage;
  Ref<GameObject> fullLightImage;
  Ref<GameObject> soundOn;
  Ref<GameObject> soundOff;
  Ref<GameObject> musicOn;
  Ref<GameObject> musicOff;
  Ref<AudioSource> bgMusic;
  std::shared_ptr<AudioClip> winningSound;
  Ref<AudioSource> instructions;
  std::shared_ptr<GameEvent> onLevelClearEvent;
  std::shared_ptr<GameEvent> onLevelFailEvent;
  std::shared_ptr<GameEventVGameObject> onCarInstantiated;

  // --- run time ---
  int currentState = static_cast<int>(GameState::isLoading);
  Ref<Level> level;
  bool loadEnvironment = true;
  Ref<GameObject> playerRef;
  Ref<VehicleController> vehicleController;
  Ref<LightController> playerLights;
  Ref<Transform> lastCheckpoint;
  Ref<Checkpoint> checkPointParent;

 private:
  // The index of the level being played: the stored "SelectedLevel", or the entry that the
  // level controller opens in its place when the stored one names none.
  int PlayedLevel() const;
  void ShowForSeconds(const Ref<GameObject>& panel, float seconds, const std::string& name);
  void LoadScene(int buildIndex);
  void SpawnTruckFrom(const std::vector<Prefab>& templates, int index);
  void PollRewardedVideo();

  // Set by the first LevelClear or LevelFailed: the level has ended and never plays again.
  bool levelEnded_ = false;
};

}  // namespace kerbside
