/*
 * Turns button clicks into room service requests and lets the service's notices decide most panel
 * changes, so the screen follows what the service reports. Requests and answers are separate: a
 * click returns at once, and the matching notice later moves the player on or back to the
 * selection panel. Two sets of rows are kept beside the service's data, one for rooms and one for
 * players, and both are emptied on a disconnect. Nothing is subscribed unless Awake found the
 * multiplayer setting on.
 */
#include "multiplayer/LobbyMainPanelTolv.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "core/PlayerPrefsManager.h"
#include "multiplayer/PlayerListEntry.h"
#include "multiplayer/RoomListEntry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace kerbside {

using nlohmann::json;

namespace {

// Takes an entry out of sight at once (so nothing finds it this frame) and destroys it.
void Remove(const Ref<GameObject>& entry) {
  if (GameObject* go = entry.get()) {
    go->SetActive(false);
    Destroy(*go);
  }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void LobbyMainPanelTolv::Awake() {
  // Read once, here. OnEnable relies on this value, so a setting changed later has no effect on a
  // panel that is already awake.
  isMultiplayer = PlayerPrefsManager::IsMultiplayer();
  if (!isMultiplayer) return;
  cachedRoomList.clear();
  roomListEntries.clear();
  // A ready-made name such as "Player 4821" lets the player connect without typing; the field
  // stays editable.
  if (InputField* name = PlayerNameInput.get()) name->SetText(fmt::format("Player {0}", Random::Int(1000, 9999)));
}

// The callbacks capture this panel, so their handles are kept in subscriptions_ and must not
// outlive it. A new service notice needs its handle stored there as well, so that OnDisable drops
// it with the others.
void LobbyMainPanelTolv::OnEnable() {
  if (!isMultiplayer) return;
  RoomService& s = RoomService::Current();
  subscriptions_.push_back(s.onConnected.Subscribe([this] { OnConnectedToMaster(); }));
  subscriptions_.push_back(s.onDisconnected.Subscribe([this](net::DisconnectCause c) { OnDisconnected(c); }));
  subscriptions_.push_back(
      s.onRoomListUpdate.Subscribe([this](const std::vector<net::RoomInfo>& list) { OnRoomListUpdate(list); }));
  subscriptions_.push_back(s.onLeftLobby.Subscribe([this] { OnLeftLobby(); }));
  subscriptions_.push_back(
      s.onCreateRoomFailed.Subscribe([this](int code, const std::string& m) { OnCreateRoomFailed(code, m); }));
  subscriptions_.push_back(
      s.onJoinRoomFailed.Subscribe([this](int code, const std::string& m) { OnJoinRoomFailed(code, m); }));
  subscriptions_.push_back(
      s.onJoinRandomFailed.Subscribe([this](int code, const std::string& m) { OnJoinRandomFailed(code, m); }));
  subscriptions_.push_back(s.onJoinedRoom.Subscribe([this] { OnJoinedRoom(); }));
  subscriptions_.push_back(s.onLeftRoom.Subscribe([this] { OnLeftRoom(); }));
  subscriptions_.push_back(s.onPlayerEnteredRoom.Subscribe([this](const NetPlayer& p) { OnPlayerEnteredRoom(p); }));
  subscriptions_.push_back(s.onPlayerLeftRoom.Subscribe([this](const NetPlayer& p) { OnPlayerLeftRoom(p); }));
  subscriptions_.push_back(
      s.onMasterClientSwitched.Subscribe([this](const NetPlayer& p) { OnMasterClientSwitched(p); }));
  subscriptions_.push_back(s.onPlayerPropertiesUpdate.Subscribe(
      [this](const NetPlayer& p, const json& changed) { OnPlayerPropertiesUpdate(p, changed); }));
}

void LobbyMainPanelTolv::OnDisable() { subscriptions_.clear(); }

// ---------------------------------------------------------------- panels and buttons

void LobbyMainPanelTolv::SetActivePanel(const std::string& activePanel) {
  // Panels are compared by object name, not by reference, so the six names must differ or two
  // panels would show together. A name that matches none of them hides all six, which is what
  // callers get with "" when a panel is not assigned.
  for (const Ref<GameObject>* panel :
       {&LoginPanel, &SelectionPanel, &CreateRoomPanel, &JoinRandomRoomPanel, &RoomListPanel, &InsideRoomPanel}) {
    if (GameObject* go = panel->get()) go->SetActive(go->name() == activePanel);
  }
}

std::string LobbyMainPanelTolv::RandomRoomName() const { return fmt::format("Room {0}", Random::Int(1000, 9999)); }

void LobbyMainPanelTolv::OnLoginButtonClicked() {
  RoomService& service = RoomService::Current();
  // A connection under way or up: a repeated click sends nothing more.
  if (service.state() != ClientState::Disconnected) return;
  // An unassigned input field counts as an empty name and is refused below.
  const std::string playerName = PlayerNameInput ? PlayerNameInput->text() : std::string();
  if (playerName.empty()) {
    Debug::LogError("Player Name is invalid.");
    return;
  }
  // Clears the notice of an earlier failure before the new attempt.
  ShowNotice("");
  service.SetNickName(playerName);
  service.ConnectUsingSettings();
}

void LobbyMainPanelTolv::OnCreateRoomButtonClicked() {
  RoomService& service = RoomService::Current();
  // The pending check covers the time between the click and the answer, when InRoom does not yet
  // tell that a room is on its way.
  if (!service.IsConnected() || service.InRoom() || service.IsRequestPending(net::MessageKind::CreateRoom)) return;
  std::string roomName = RoomNameInputField ? RoomNameInputField->text() : std::string();
  if (roomName.empty()) roomName = RandomRoomName();
  // Empty or unreadable text parses to 0, and the clamp below then brings it up to the smallest
  // allowed limit, so a bad entry still creates a room.
  const int limit = ParseByte(MaxPlayersInputField ? MaxPlayersInputField->text() : std::string());
  RoomOptions options;
  options.maxPlayers = std::clamp(limit, net::Limits::kMinPlayers, net::Limits::kMaxPlayers);
  options.isOpen = true;
  options.isVisible = true;
  service.CreateRoom(roomName, options);
}

void LobbyMainPanelTolv::OnJoinRandomRoomButtonClicked() {
  RoomService& service = RoomService::Current();
  if (!service.IsConnected() || service.InRoom()) return;
  // This panel stays up while the answer is awaited. OnJoinedRoom replaces it on success; on
  // failure OnJoinRandomFailed asks for a new room instead.
  SetActivePanel(JoinRandomRoomPanel ? JoinRandomRoomPanel->name() : "");
  service.JoinRandomRoom();
}

void LobbyMainPanelTolv::OnRoomListButtonClicked() {
  RoomService& service = RoomService::Current();
  // The panel opens without waiting for the lobby; its rows appear when OnRoomListUpdate arrives.
  if (!service.InLobby()) service.JoinLobby();
  SetActivePanel(RoomListPanel ? RoomListPanel->name() : "");
}

void LobbyMainPanelTolv::OnBackButtonClicked() {
  RoomService& service = RoomService::Current();
  // Shared by panels that may or may not have joined the lobby, hence the check.
  if (service.InLobby()) service.LeaveLobby();
  SetActivePanel(SelectionPanel ? SelectionPanel->name() : "");
}

void LobbyMainPanelTolv::OnLeaveGameButtonClicked() { RoomService::Current().LeaveRoom(); }

void LobbyMainPanelTolv::OnStartGameButtonClicked() {
  // The match has already begun: it starts when the room is joined.
}

void LobbyMainPanelTolv::LocalPlayerPropertiesUpdated() { RefreshStartButton(); }

void LobbyMainPanelTolv::ShowNotice(const std::string& text) {
  if (Text* notice = LoginNoticeText.get()) {
    notice->text = text;
    notice->gameObject().SetActive(!text.empty());
  }
}

// Trims spaces and tabs, drops one leading plus sign and then accepts digits only. " +12 " gives
// 12, "300" gives 0 because it is above 255, "-5" gives 0 because of the sign, and "0012" gives 0
// because it has more than three digits. The length check also keeps value at 999 or less, so the
// sum cannot overflow.
int LobbyMainPanelTolv::ParseByte(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  const size_t last = text.find_last_not_of(" \t");
  std::string digits = text.substr(first, last - first + 1);
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  if (digits.empty() || digits.size() > 3) return 0;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 10 + (c - '0');
  }
  return value <= 255 ? value : 0;
}

// ---------------------------------------------------------------- connection and lobby

void LobbyMainPanelTolv::OnConnectedToMaster() { SetActivePanel(SelectionPanel ? SelectionPanel->name() : ""); }

// Rooms and players belong to the lost connection, so both go before the login panel returns. The
// notice is written last, with the text for the cause.
void LobbyMainPanelTolv::OnDisconnected(net::DisconnectCause cause) {
  cachedRoomList.clear();
  ClearRoomListView();
  ClearPlayerEntries();
  SetActivePanel(LoginPanel ? LoginPanel->name() : "");
  ShowNotice(net::CauseText(cause));
}

void LobbyMainPanelTolv::OnRoomListUpdate(const std::vector<net::RoomInfo>& roomList) {
  // The old rows go first because UpdateRoomListView only adds. Without this, each update would
  // leave the previous rows on screen with nothing in roomListEntries pointing to them.
  ClearRoomListView();
  UpdateCachedRoomList(roomList);
  UpdateRoomListView();
}

void LobbyMainPanelTolv::OnLeftLobby() {
  cachedRoomList.clear();
  ClearRoomListView();
}

void LobbyMainPanelTolv::ClearRoomListView() {
  for (auto& [name, entry] : roomListEntries) Remove(entry);
  roomListEntries.clear();
}

// Merges the list into the cache instead of replacing it, so rooms that the update does not
// mention stay. With A and B cached, an update holding B as removed and C as open leaves A and C.
// A room that is closed or hidden is dropped just like a removed one.
void LobbyMainPanelTolv::UpdateCachedRoomList(const std::vector<net::RoomInfo>& roomList) {
  for (const net::RoomInfo& info : roomList) {
    if (!info.isOpen || !info.isVisible || info.removedFromList) {
      cachedRoomList.erase(info.name);
    } else {
      cachedRoomList[info.name] = info;
    }
  }
}

void LobbyMainPanelTolv::UpdateRoomListView() {
  GameObject* content = RoomListContent.get();
  if (!content || !RoomListEntryPrefab) return;
  // The map is ordered by name as text, so rows are created in that order: "Room 10" comes before
  // "Room 9".
  for (const auto& [name, info] : cachedRoomList) {
    GameObject& entry = Instantiate(RoomListEntryPrefab, &content->transform());
    entry.SetName(name);
    entry.transform().SetLocalScale(Vec3::one);
    if (RoomListEntry* row = entry.GetComponent<RoomListEntry>()) row->Initialize(name, info.playerCount, info.maxPlayers);
    roomListEntries[name] = Ref<GameObject>(entry);
  }
}

void LobbyMainPanelTolv::OnCreateRoomFailed(int, const std::string&) {
  SetActivePanel(SelectionPanel ? SelectionPanel->name() : "");
}

void LobbyMainPanelTolv::OnJoinRoomFailed(int, const std::string&) {
  SetActivePanel(SelectionPanel ? SelectionPanel->name() : "");
}

// No room could be joined, so the player opens one under a random name with the largest player
// limit. OnJoinedRoom or OnCreateRoomFailed then takes over from the waiting panel.
void LobbyMainPanelTolv::OnJoinRandomFailed(int, const std::string&) {
  RoomOptions options;
  options.maxPlayers = net::Limits::kMaxPlayers;
  RoomService::Current().CreateRoom(RandomRoomName(), options);
}

// ---------------------------------------------------------------- inside a room

bool LobbyMainPanelTolv::IsReady(const json& value) { return value.is_boolean() && value.get<bool>(); }

// Rows are keyed by actor number, so two players with the same nickname keep separate rows. With
// withReadyMark the row starts from the player's stored property; without that property, or
// without the flag, the mark is left as Initialize set it.
void LobbyMainPanelTolv::AddPlayerEntry(const NetPlayer& player, bool withReadyMark) {
  GameObject* panel = InsideRoomPanel.get();
  if (!panel || !PlayerListEntryPrefab) return;
  if (!playerListEntries) playerListEntries.emplace();
  // A player listed already (a repeated notice) gets a fresh entry in place of the old one.
  if (auto old = playerListEntries->find(player.actorNumber); old != playerListEntries->end()) {
    Remove(old->second);
    playerListEntries->erase(old);
  }
  GameObject& entry = Instantiate(PlayerListEntryPrefab, &panel->transform());
  entry.SetName(fmt::format("PlayerListEntry{0}", player.actorNumber));
  entry.transform().SetLocalScale(Vec3::one);
  if (PlayerListEntry* row = entry.GetComponent<PlayerListEntry>()) {
    row->Initialize(player.actorNumber, player.nickName);
    if (withReadyMark) {
      auto ready = player.customProperties.find(PlayerListEntry::kPlayerReady);
      if (ready != player.customProperties.end()) row->SetPlayerReady(IsReady(*ready));
    }
  }
  (*playerListEntries)[player.actorNumber] = Ref<GameObject>(entry);
}

// Resets the optional as well as emptying the map, so "not in a room" differs from "in a room with
// no rows"; Inspect reports the first as null. Code that adds or looks up rows must therefore
// create the map again or check for it.
void LobbyMainPanelTolv::ClearPlayerEntries() {
  if (!playerListEntries) return;
  for (auto& [actor, entry] : *playerListEntries) Remove(entry);
  playerListEntries->clear();
  playerListEntries.reset();
}

// Asks the service's player list, not the rows on screen, so a missing row cannot change the
// result. A player who has never set the property counts as not ready: with three players, two
// true and one unset, the answer is false.
bool LobbyMainPanelTolv::CheckPlayersReady() const {
  RoomService& service = RoomService::Current();
  if (!service.IsMasterClient()) return false;
  for (const NetPlayer& player : service.PlayerList()) {
    auto ready = player.customProperties.find(PlayerListEntry::kPlayerReady);
    if (ready == player.customProperties.end() || !IsReady(*ready)) return false;
  }
  return true;
}

// On a client that is not the master the check is false, so the button is hidden there whatever
// the others have set.
void LobbyMainPanelTolv::RefreshStartButton() {
  if (Button* start = StartGameButton.get()) start->gameObject().SetActive(CheckPlayersReady());
}

void LobbyMainPanelTolv::OnJoinedRoom() {
  RoomService& service = RoomService::Current();
  SetActivePanel(InsideRoomPanel ? InsideRoomPanel->name() : "");
  if (!playerListEntries) playerListEntries.emplace();
  // Players already here may have marked themselves ready earlier, so their stored marks are read.
  for (const NetPlayer& player : service.PlayerList()) AddPlayerEntry(player, true);
  RefreshStartButton();
  // Resets the loaded-level property on each join, so a value from an earlier room does not carry
  // over.
  service.SetLocalPlayerProperties({{PlayerListEntry::kPlayerLoadedLevel, false}});
  if (Text* label = roomNameText.get()) label->text = service.CurrentRoom() ? service.CurrentRoom()->name : "";
}

void LobbyMainPanelTolv::OnLeftRoom() {
  SetActivePanel(SelectionPanel ? SelectionPanel->name() : "");
  ClearPlayerEntries();
}

void LobbyMainPanelTolv::OnPlayerEnteredRoom(const NetPlayer& newPlayer) {
  AddPlayerEntry(newPlayer, false);
  // The newcomer counts in the ready check too, so a start button already shown may have to go.
  RefreshStartButton();
}

void LobbyMainPanelTolv::OnPlayerLeftRoom(const NetPlayer& otherPlayer) {
  if (playerListEntries) {
    if (auto it = playerListEntries->find(otherPlayer.actorNumber); it != playerListEntries->end()) {
      Remove(it->second);
      playerListEntries->erase(it);
    }
  }
  // Runs even when no row was found: the one who left may have been the only player not ready.
  RefreshStartButton();
}

void LobbyMainPanelTolv::OnMasterClientSwitched(const NetPlayer& newMasterClient) {
  // Only the client that has just become master can gain the button, so the others skip the check.
  if (RoomService::Current().LocalPlayer().actorNumber == newMasterClient.actorNumber) RefreshStartButton();
}

void LobbyMainPanelTolv::OnPlayerPropertiesUpdate(const NetPlayer& targetPlayer, const json& changedProps) {
  if (!playerListEntries) playerListEntries.emplace();
  auto it = playerListEntries->find(targetPlayer.actorNumber);
  if (it != playerListEntries->end()) {
    // changedProps is searched for the ready key alone; an update without it, such as the
    // loaded-level one, leaves the mark as it is.
    auto ready = changedProps.find(PlayerListEntry::kPlayerReady);
    if (ready != changedProps.end()) {
      if (GameObject* go = it->second.get()) {
        if (PlayerListEntry* row = go->GetComponent<PlayerListEntry>()) row->SetPlayerReady(IsReady(*ready));
      }
    }
  }
  // Refreshed even when the player has no row, since the check does not depend on rows.
  RefreshStartButton();
}

// ---------------------------------------------------------------- bindings

void LobbyMainPanelTolv::Bind(Bindings& b) {
  b.Add("OnLoginButtonClicked", &LobbyMainPanelTolv::OnLoginButtonClicked);
  b.Add("OnCreateRoomButtonClicked", &LobbyMainPanelTolv::OnCreateRoomButtonClicked);
  b.Add("OnJoinRandomRoomButtonClicked", &LobbyMainPanelTolv::OnJoinRandomRoomButtonClicked);
  b.Add("OnRoomListButtonClicked", &LobbyMainPanelTolv::OnRoomListButtonClicked);
  b.Add("OnBackButtonClicked", &LobbyMainPanelTolv::OnBackButtonClicked);
  b.Add("OnLeaveGameButtonClicked", &LobbyMainPanelTolv::OnLeaveGameButtonClicked);
  b.Add("OnStartGameButtonClicked", &LobbyMainPanelTolv::OnStartGameButtonClicked);
  b.Add("LocalPlayerPropertiesUpdated", &LobbyMainPanelTolv::LocalPlayerPropertiesUpdated);
  b.Add("SetActivePanel", &LobbyMainPanelTolv::SetActivePanel);
}

json LobbyMainPanelTolv::Inspect() const {
  auto j = Behaviour::Inspect();
  j["isMultiplayer"] = isMultiplayer;
  json rooms = json::array();
  for (const auto& [name, info] : cachedRoomList) rooms.push_back(name);
  j["cachedRoomList"] = rooms;
  if (playerListEntries) {
    json players = json::array();
    for (const auto& [actor, entry] : *playerListEntries) players.push_back(actor);
    j["playerListEntries"] = players;
  } else {
    j["playerListEntries"] = nullptr;
  }
  // The service pointer may be null here, so each field below has a fallback: false, an empty name
  // or actor 0.
  RoomService* service = RoomService::Find();
  j["connected"] = service && service->IsConnected();
  j["inRoom"] = service && service->InRoom();
  j["room"] = service && service->CurrentRoom() ? service->CurrentRoom()->name : "";
  j["isMasterClient"] = service && service->IsMasterClient();
  j["localActor"] = service ? service->LocalPlayer().actorNumber : 0;
  return j;
}

}  // namespace kerbside
