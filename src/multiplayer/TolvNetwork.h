#pragma once
// The networked match of the level scene. In multiplayer mode it keeps the lobby canvas up
// until the player is in a room, then spawns the player's vehicle as a networked object
// every player of the room sees, hides the lobby and what does not belong in a shared
// drive, and hands the vehicle to the gameplay controller. It shows a short message when
// the player joins or leaves, and when another player enters or leaves. Outside
// multiplayer it switches its own object off when created.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Subscription.h"
#include "platform/net/client/NetPlayer.h"

namespace kerbside {

class Canvas;
class GameControllerScript;
class GameEventVGameObject;
class Text;

class TolvNetwork : public Behaviour {
 public:
  // --- scene data ---
  std::vector<Ref<Transform>> instPoint;
  Ref<GameControllerScript> controller;
  std::vector<Ref<GameObject>> toCloseOnMP;
  Ref<Canvas> canvasMP;
  std::vector<std::string> allVehNames;
  Ref<GameObject> Feedback;
  Ref<Text> FeedbackText;
  std::shared_ptr<GameEventVGameObject> onCarInstantiated;
  // Seconds a message stays up before the box hides again.
  float feedbackSeconds = 4.0f;

  // --- read when created ---
  int selectedCar = 0;
  bool ToUseMultiplayer = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void CheckStatus();
  void Spawn();
  void setVehicleReferences(GameObject& car);
  void ShowFeedback(const std::string& val);
  void HideFeedback();
  // Called by the gameplay controller's pause menu before it leaves or restarts the level.
  void GoToMenu();
  void RestartGame();
  // Brings the lobby back over the drive (the room's players, the ready toggles)...
  void OpenAllClosedStuff();
  // ...and puts it away again.
  void CloseLobby();

  // The heading in degrees of a rotation, taken from where it points, so a tilted spawn
  // point still gives an upright vehicle facing its way.
  static float HeadingOf(const Quaternion& rotation);
  // Another networked object stands within kSpawnClearance of `place` (on the ground plane).
  static bool Occupied(const Vector3& place);
  static constexpr float kSpawnClearance = 6.0f;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void LeaveAndDisconnect();
  // The lobby canvas and the objects closed for the shared drive, on or off together.
  void ShowLobby(bool shown);
  int DrawSpawnPoint() const;

  std::vector<Subscription> subscriptions_;
  double feedbackShownAt_ = 0.0;
};

}  // namespace kerbside
