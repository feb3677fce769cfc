/*
 * Turns room service events into the player's vehicle, the lobby's visibility and short messages.
 * Awake reads the saved choices, OnEnable subscribes, and joining a room runs Spawn, which picks a
 * place, replaces the current vehicle with a networked one, hides the lobby and passes the car on
 * to the game. Leaving the room or losing the connection brings the lobby back through ShowLobby.
 * The order matters at the start: OnEnable does nothing unless Awake has already set
 * ToUseMultiplayer.
 */
#include "multiplayer/TolvNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/GameControllerScript.h"
#include "core/GameEventVGameObject.h"
#include "core/PlayerPrefsManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

// ---------------------------------------------------------------- lifecycle

void TolvNetwork::Awake() {
  selectedCar = PlayerPrefsManager::GetSelectedVehicle();
  ToUseMultiplayer = PlayerPrefsManager::IsMultiplayer();
  CheckStatus();
}

// Can also be called by name through Bind. It acts on the stored flag and does not read the
// preferences again.
void TolvNetwork::CheckStatus() {
  if (ToUseMultiplayer) {
    if (Canvas* canvas = canvasMP.get()) canvas->SetEnabled(true);
  } else {
    if (Canvas* canvas = canvasMP.get()) canvas->SetEnabled(false);
    // Switching the object off also stops its later callbacks, so outside multiplayer no room
    // event is handled here.
    gameObject().SetActive(false);
  }
}

void TolvNetwork::OnEnable() {
  if (!ToUseMultiplayer) return;
  RoomService& s = RoomService::Current();
  // The handlers capture this, so their subscriptions are kept in subscriptions_ and dropped in
  // OnDisable, before the object can go away. Enabling again builds a fresh set without doubling
  // the messages.
  subscriptions_.push_back(s.onJoinedRoom.Subscribe([this] {
    ShowFeedback("Joined Room");
    Spawn();
  }));
  subscriptions_.push_back(s.onLeftRoom.Subscribe([this] {
    ShowFeedback("Left Room");
    // The shared drive is over (the vehicle went with the room): the lobby comes back.
    ShowLobby(true);
  }));
  // A lost connection may come without a leave event, so it restores the lobby by itself and shows
  // no message.
  subscriptions_.push_back(s.onDisconnected.Subscribe([this](net::DisconnectCause) { ShowLobby(true); }));
  subscriptions_.push_back(s.onLeftLobby.Subscribe([this] { ShowFeedback("Left Lobby"); }));
  subscriptions_.push_back(s.onPlayerEnteredRoom.Subscribe([this](const NetPlayer& p) {
    ShowFeedback(fmt::format("New Player : {0} Has Entered The Room", p.nickName));
  }));
  subscriptions_.push_back(s.onPlayerLeftRoom.Subscribe([this](const NetPlayer& p) {
    ShowFeedback(fmt::format("Player : {0} Has Left The Room", p.nickName));
  }));
}

void TolvNetwork::OnDisable() { subscriptions_.clear(); }

// ---------------------------------------------------------------- messages

void TolvNetwork::ShowFeedback(const std::string& val) {
  if (Text* text = FeedbackText.get()) text->text = val;
  if (GameObject* box = Feedback.get()) box->SetActive(true);
  // The time is stored for HideFeedback, because a hide scheduled by an earlier message may still
  // be pending.
  feedbackShownAt_ = Time::time;
  Invoke("HideFeedback", feedbackSeconds, [this] { HideFeedback(); });
}

// With 4 s per message, texts shown at 10 and 12 leave hides due at 14 and 16. At 14 just 2 s have
// passed since the newer text, so the call returns; at 16 the box closes. The 0.001 s margin lets
// a hide that arrives a rounding error early still count.
void TolvNetwork::HideFeedback() {
  // A newer message keeps the box up for its own full time.
  if (Time::time - feedbackShownAt_ < feedbackSeconds - 1e-3) return;
  if (GameObject* box = Feedback.get()) box->SetActive(false);
}

// ---------------------------------------------------------------- spawning

float TolvNetwork::HeadingOf(const Quaternion& rotation) {
  Vector3 ahead = rotation * Vec3::forward;
  ahead.y = 0.0f;
  if (Vec3::Magnitude(ahead) < 1e-3f) {
    // Pointing straight up or down: the right-hand side still lies flat.
    const Vector3 right = rotation * Vec3::right;
    // A quarter turn of the right-hand vector within the ground plane gives the lost forward
    // direction. A point facing straight down after a 90 degree heading has right (0, 0, -1),
    // which gives ahead (1, 0, 0) and so 90 again.
    ahead = {-right.z, 0.0f, right.x};
    if (Vec3::Magnitude(ahead) < 1e-3f) return 0.0f;
  }
  // The angle runs from +z toward +x, hence x as the first argument. Facing (-1, 0, 0) gives -90,
  // which Repeat brings to 270.
  return Mathf::Repeat(std::atan2(ahead.x, ahead.z) * Mathf::Rad2Deg, 360.0f);
}

// Height is dropped, so an object 5 units away across the ground blocks the place even from far
// above, while one at exactly 6 does not. The search covers networked objects of all kinds, not
// just vehicles.
bool TolvNetwork::Occupied(const Vector3& place) {
  for (NetworkObject* object : FindObjectsOfType<NetworkObject>()) {
    Vector3 offset = object->transform().position() - place;
    offset.y = 0.0f;
    if (Vec3::Magnitude(offset) < kSpawnClearance) return true;
  }
  return false;
}

// Needs at least one entry in instPoint, which Spawn checks first. With four points and 0 and 2
// taken, free holds {1, 3} and the draw picks between those indices.
int TolvNetwork::DrawSpawnPoint() const {
  // Uniformly among the points no other player's vehicle stands on; among all when every
  // point is taken.
  std::vector<int> free;
  for (size_t i = 0; i < instPoint.size(); ++i) {
    if (instPoint[i] && !Occupied(instPoint[i]->position())) free.push_back(static_cast<int>(i));
  }
  // This fallback draws from the whole list, null entries included, so the caller has to test the
  // point it gets.
  if (free.empty()) return Random::Int(0, static_cast<int>(instPoint.size()) - 1);
  return free[Random::Int(0, static_cast<int>(free.size()) - 1)];
}

// Runs on joining a room and can be called by name. The new vehicle takes over the place of the
// current one when there is one away from the origin; otherwise a spawn point is drawn.
void TolvNetwork::Spawn() {
  RoomService& service = RoomService::Current();
  VehicleController* current = VehicleRegistry::ActivePlayerVehicle();
  Vector3 position = current ? current->transform().position() : Vec3::zero;
  Quaternion rotation = current ? current->transform().rotation() : Quat::identity;

  // Within about 0.00001 units of the origin counts as having no place yet. That covers both a
  // missing vehicle, whose position was set to zero above, and one still standing at the origin.
  if (glm::dot(position, position) < 1e-10f) {
    if (instPoint.empty()) {
      Debug::LogError("TolvNetwork has no spawn points; the vehicle starts at the origin");
    } else {
      const int i = DrawSpawnPoint();
      if (Transform* point = instPoint[i].get()) {
        position = point->position();
        rotation = point->rotation();
      } else {
        Debug::LogError(fmt::format("TolvNetwork's spawn point {0} is missing; the vehicle starts at the origin", i));
      }
    }
  }

  // Position and rotation are already copied, so the old vehicle can go now, before its
  // replacement is created in the same spot.
  if (current) service.Destroy(current->gameObject());

  if (allVehNames.empty()) {
    Debug::LogError("TolvNetwork has no networked vehicle names; nothing is spawned");
    return;
  }
  int index = selectedCar;
  if (index < 0 || index >= static_cast<int>(allVehNames.size())) {
    // With three names, a choice of 5 becomes 2 and -1 becomes 0. The clamp needs a list that is
    // not empty, which the check above ensures.
    index = std::clamp(index, 0, static_cast<int>(allVehNames.size()) - 1);
    Debug::LogWarning(fmt::format("Vehicle {0} has no networked template; vehicle {1} is spawned", selectedCar, index));
  }
  // Starts one unit above the place and keeps just the heading, so pitch and roll of the old
  // vehicle or the spawn point are not carried over.
  GameObject* car = service.Instantiate(allVehNames[index], position + Vec3::up,
                                        Quat::Euler(0.0f, HeadingOf(rotation), 0.0f), 0);
  // Both early returns from here on come before ShowLobby(false), so a failed spawn does not hide
  // the lobby.
  if (!car) return;
  VehicleController* vehicle = car->GetComponent<VehicleController>();
  if (!vehicle) {
    Debug::LogError(fmt::format("The networked template {0} has no vehicle controller", allVehNames[index]));
    return;
  }
  VehicleRegistry::RegisterPlayerVehicle(*vehicle, true, true);
  if (ChaseCamera* camera = VehicleRegistry::ActivePlayerCamera()) camera->SetTarget(*vehicle);

  ShowLobby(false);
  setVehicleReferences(*car);
}

void TolvNetwork::setVehicleReferences(GameObject& car) {
  // The payload is filled before Raise, so a listener that reads toAssign finds the new car. The
  // event and the controller are both optional and do not depend on each other.
  if (onCarInstantiated) {
    onCarInstantiated->toAssign = Ref<GameObject>(car);
    onCarInstantiated->Raise();
  }
  if (GameControllerScript* game = controller.get()) game->AssigningReferencesToPlayer(car);
}

// ---------------------------------------------------------------- leaving and the lobby

void TolvNetwork::LeaveAndDisconnect() {
  if (!ToUseMultiplayer) return;
  RoomService& service = RoomService::Current();
  service.LeaveRoom(true);
  service.Disconnect();
}

void TolvNetwork::GoToMenu() { LeaveAndDisconnect(); }

void TolvNetwork::RestartGame() { LeaveAndDisconnect(); }

// The objects in toCloseOnMP follow the lobby: visible while it is up, hidden during the drive.
// Null entries are skipped.
void TolvNetwork::ShowLobby(bool shown) {
  for (const Ref<GameObject>& go : toCloseOnMP) {
    if (go) go->SetActive(shown);
  }
  if (Canvas* canvas = canvasMP.get()) canvas->SetEnabled(shown);
}

void TolvNetwork::OpenAllClosedStuff() { ShowLobby(true); }

void TolvNetwork::CloseLobby() { ShowLobby(false); }

void TolvNetwork::Bind(Bindings& b) {
  b.Add("GoToMenu", &TolvNetwork::GoToMenu);
  b.Add("RestartGame", &TolvNetwork::RestartGame);
  b.Add("Spawn", &TolvNetwork::Spawn);
  b.Add("ShowFeedback", &TolvNetwork::ShowFeedback);
  b.Add("CheckStatus", &TolvNetwork::CheckStatus);
  b.Add("OpenAllClosedStuff", &TolvNetwork::OpenAllClosedStuff);
  b.Add("CloseLobby", &TolvNetwork::CloseLobby);
}

nlohmann::json TolvNetwork::Inspect() const {
  auto j = Behaviour::Inspect();
  j["ToUseMultiplayer"] = ToUseMultiplayer;
  j["selectedCar"] = selectedCar;
  j["spawnPoints"] = instPoint.size();
  j["feedback"] = FeedbackText ? FeedbackText->text : "";
  j["feedbackShown"] = Feedback && Feedback->activeSelf();
  return j;
}

}  // namespace kerbside
