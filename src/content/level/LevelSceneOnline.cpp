// The level scene's online free roam: the lobby canvas with its six panels and list
// entries, the networked match's spawn points (data/online.json), its message box and the
// button that brings the lobby back over the drive.

#include <fmt/format.h>

#include "content/GameAssets.h"
#include "content/NetworkVehicleTemplates.h"
#include "content/OnlineData.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "multiplayer/LobbyMainPanelTolv.h"
#include "multiplayer/PlayerListEntry.h"
#include "multiplayer/RoomListEntry.h"
#include "multiplayer/TolvNetwork.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/net/wire/Protocol.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kerbside {
namespace {

// One row of the room list: name, player count and a join button.
GameObject& BuildRoomListEntry(Scene& scene) {
  // The row's script sits on its root, and the two labels and the button are wired to that
  // instance, so each row built reacts for its own room.
  GameObject& row = scene.CreateObject("RoomListEntry");
  auto& entry = row.AddComponent<RoomListEntry>();
  entry.RoomNameText = Ref<Text>(kit::Label(scene, "RoomNameText", row.transform(), ""));
  entry.RoomPlayersText = Ref<Text>(kit::Label(scene, "RoomPlayersText", row.transform(), ""));
  // The handler is bound by name to this row's entry, so OnJoinRoomButtonClicked must keep that
  // spelling.
  kit::ButtonTo(scene, "JoinRoomButton", row.transform(), "Join", entry, "OnJoinRoomButtonClicked");
  return row;
}

// One row of the player list: name, ready mark and (for the local player) the ready toggle.
GameObject& BuildPlayerListEntry(Scene& scene) {
  GameObject& row = scene.CreateObject("PlayerListEntry");
  auto& entry = row.AddComponent<PlayerListEntry>();
  entry.PlayerNameText = Ref<Text>(kit::Label(scene, "PlayerNameText", row.transform(), ""));
  GameObject& mark = kit::Label(scene, "PlayerReadyMark", row.transform(), "Ready").gameObject();
  // Hidden from the start, so a player who has just joined does not appear ready.
  mark.SetActive(false);
  entry.PlayerReadyMark = Ref<GameObject>(mark);
  GameObject& toggleObject = scene.CreateObject("ReadyToggle", &row.transform());
  Toggle& toggle = toggleObject.AddComponent<Toggle>();
  // The toggle reports to the entry on the same row. The entry also holds the toggle, so it can
  // tell the local player's row from the others and adjust the control.
  toggle.onValueChanged.AddPersistent(entry, "OnReadyToggled");
  kit::Label(scene, "Label", toggleObject.transform(), "Ready?");
  entry.PlayerReadyToggle = Ref<Toggle>(toggle);
  return row;
}

// The limit is set before the text, so an initial text is entered with the limit already in force.
// SetTextWithoutNotify keeps this first fill from reaching change listeners as if the player had
// typed it.
InputField& Field(Scene& scene, const std::string& name, Transform& parent, const std::string& text, int limit) {
  InputField& field = scene.CreateObject(name, &parent).AddComponent<InputField>();
  field.SetCharacterLimit(limit);
  field.SetTextWithoutNotify(text);
  return field;
}

}  // namespace

// ---- online free roam: the lobby and the networked match ----
void LevelSceneBuilder::Online() {
  // network_ and controller_ are dereferenced without a check, and hud_ is searched for its
  // children further down, so all three must be built before this runs.
  TolvNetwork& match = *network_;
  const OnlineEntry& data = OnlineData::Get();

  // Spawn points, spaced on open ground.
  GameObject& points = kit::Empty(scene_, "OnlineSpawnPoints");
  // Incremented before use, so the names start at SpawnPoint1 while instPoint starts at index 0:
  // SpawnPoint3 is instPoint[2]. The list keeps the order of the data.
  int n = 0;
  for (const kit::Pose& pose : data.spawnPoints) {
    GameObject& point = kit::Empty(scene_, fmt::format("SpawnPoint{0}", ++n), &points.transform(), pose);
    match.instPoint.push_back(Ref<Transform>(point.transform()));
  }
  for (const VehicleEntry& vehicle : ContentData::Vehicles()) {
    // Names come from NetworkVehicleTemplates::NameOf instead of being spelled here, and they
    // follow the order of ContentData::Vehicles, so an index into that catalogue picks the same
    // vehicle in this list.
    match.allVehNames.push_back(NetworkVehicleTemplates::NameOf(vehicle));
  }
  match.controller = Ref<GameControllerScript>(*controller_);
  match.onCarInstantiated = assets_.onCarInstantiated;
  match.feedbackSeconds = data.feedbackSeconds;

  // The message box and the lobby button ride on the match's own object, so they are gone
  // with it outside multiplayer.
  GameObject& hud = kit::Canvas(scene_, "OnlineHUD", 3);
  // The false argument keeps the canvas's local placement when it moves under the match, instead
  // of recalculating it to hold its place in the scene.
  hud.transform().SetParent(&match.transform(), false);
  GameObject& feedback = kit::Panel(scene_, "Feedback", hud.transform(), false);
  match.Feedback = Ref<GameObject>(feedback);
  match.FeedbackText = Ref<Text>(kit::Label(scene_, "Message", feedback.transform(), ""));
  // Calls the match and not the lobby panel; it is the counterpart of the lobby's Drive button,
  // which calls CloseLobby on the same object.
  kit::ButtonTo(scene_, "LobbyButton", hud.transform(), "Lobby", match, "OpenAllClosedStuff");
  for (const char* name : {"WatchVideo", "LevelNumber"}) {
    // Looked up by name among the HUD's children, so those pieces must exist by now. A name that
    // is not found is skipped, and that piece is then simply not on the list to close.
    if (Transform* piece = hud_->transform().Find(name)) match.toCloseOnMP.push_back(Ref<GameObject>(piece->gameObject()));
  }

  // The lobby canvas; the match enables it in multiplayer and hides it once the car is out.
  GameObject& canvas = kit::Canvas(scene_, "LobbyCanvas", 5);
  Transform& c = canvas.transform();
  auto& lobby = canvas.AddComponent<LobbyMainPanelTolv>();
  match.canvasMP = Ref<kerbside::Canvas>(*canvas.GetComponent<kerbside::Canvas>());
  // The limit comes from the wire protocol, so the field stops the player at the length the
  // protocol allows. The cast is there because the input field takes an int. Room names share the
  // same limit.
  const int nameLimit = static_cast<int>(net::Limits::kNameCharacters);

  // The one panel of the six created with true, so the lobby opens on the login step; the rest are
  // created with false and wait for SetActivePanel or the network's replies.
  GameObject& login = kit::Panel(scene_, "LoginPanel", c, true);
  kit::Label(scene_, "Title", login.transform(), "Online free roam");
  lobby.PlayerNameInput = Ref<InputField>(Field(scene_, "PlayerNameInput", login.transform(), "", nameLimit));
  kit::ButtonTo(scene_, "LoginButton", login.transform(), "Log in", lobby, "OnLoginButtonClicked");
  Text& notice = kit::Label(scene_, "Notice", login.transform(), "");
  // The notice starts hidden as well as empty, so giving it text is not enough: its object must
  // also be activated to be seen.
  notice.gameObject().SetActive(false);
  lobby.LoginNoticeText = Ref<Text>(notice);
  lobby.LoginPanel = Ref<GameObject>(login);

  GameObject& selection = kit::Panel(scene_, "SelectionPanel", c, false);
  // Switching panels needs no handler of its own: the target's name travels as a stored argument
  // to SetActivePanel. It is spelled exactly like the panel object created below, and the Cancel
  // button returns with SelectionPanel in the same way.
  kit::ButtonTo(scene_, "CreateRoomButton", selection.transform(), "Create a room", lobby, "SetActivePanel",
                {std::string("CreateRoomPanel")});
  kit::ButtonTo(scene_, "JoinRandomRoomButton", selection.transform(), "Join a random room", lobby,
                "OnJoinRandomRoomButtonClicked");
  kit::ButtonTo(scene_, "RoomListButton", selection.transform(), "Room list", lobby, "OnRoomListButtonClicked");
  lobby.SelectionPanel = Ref<GameObject>(selection);

  GameObject& create = kit::Panel(scene_, "CreateRoomPanel", c, false);
  lobby.RoomNameInputField = Ref<InputField>(Field(scene_, "RoomNameInputField", create.transform(), "", nameLimit));
  // Three characters leave room for values up to 999. The field limits length only, so the digits
  // still have to be parsed and checked against a sensible range when the room is created.
  lobby.MaxPlayersInputField = Ref<InputField>(Field(scene_, "MaxPlayersInputField", create.transform(), "", 3));
  kit::ButtonTo(scene_, "CreateRoomButton", create.transform(), "Create", lobby, "OnCreateRoomButtonClicked");
  kit::ButtonTo(scene_, "CancelButton", create.transform(), "Cancel", lobby, "SetActivePanel",
                {std::string("SelectionPanel")});
  lobby.CreateRoomPanel = Ref<GameObject>(create);

  GameObject& random = kit::Panel(scene_, "JoinRandomRoomPanel", c, false);
  kit::Label(scene_, "Message", random.transform(), "Looking for a room...");
  lobby.JoinRandomRoomPanel = Ref<GameObject>(random);

  GameObject& list = kit::Panel(scene_, "RoomListPanel", c, false);
  // An empty parent for the rows made from RoomListEntryPrefab. Keeping them apart from the Back
  // button means the rows can be cleared without touching it.
  lobby.RoomListContent = Ref<GameObject>(scene_.CreateObject("RoomListContent", &list.transform()));
  kit::ButtonTo(scene_, "BackButton", list.transform(), "Back", lobby, "OnBackButtonClicked");
  lobby.RoomListPanel = Ref<GameObject>(list);

  GameObject& inside = kit::Panel(scene_, "InsideRoomPanel", c, false);
  lobby.roomNameText = Ref<Text>(kit::Label(scene_, "RoomName", inside.transform(), ""));
  Button& start = kit::ButtonTo(scene_, "StartGameButton", inside.transform(), "Start", lobby, "OnStartGameButtonClicked");
  // Hidden at first, so nobody sees a start button before the lobby has decided that it should be
  // offered.
  start.gameObject().SetActive(false);
  lobby.StartGameButton = Ref<Button>(start);
  kit::ButtonTo(scene_, "LeaveGameButton", inside.transform(), "Leave", lobby, "OnLeaveGameButtonClicked");
  // Goes to the match because closing the lobby concerns the drive, while Leave beside it goes to
  // the lobby panel and gives up the room.
  kit::ButtonTo(scene_, "DriveButton", inside.transform(), "Drive", match, "CloseLobby");
  lobby.InsideRoomPanel = Ref<GameObject>(inside);

  // A prefab here is a name with a builder function, so no row exists until one is instantiated,
  // and each instance is built afresh.
  Prefab roomEntry("Lobby/RoomListEntry", &BuildRoomListEntry);
  Prefab playerEntry("Lobby/PlayerListEntry", &BuildPlayerListEntry);
  // The same two prefabs are registered by path and handed to the lobby directly, so a lookup
  // through Resources and the lobby's own fields lead to the same builders. The path must match
  // the name given to the Prefab.
  Resources::Register("Lobby/RoomListEntry", roomEntry);
  Resources::Register("Lobby/PlayerListEntry", playerEntry);
  lobby.RoomListEntryPrefab = roomEntry;
  lobby.PlayerListEntryPrefab = playerEntry;
}

}  // namespace kerbside
