#pragma once
// The lobby of online free roam, on the level scene's lobby canvas: the player enters a
// name and connects, then creates a named room, joins a random one (making one when none
// is free) or picks one from the list of open rooms; inside a room it lists the players
// with their ready marks and shows the master client the start button once all are ready.
// Joining a room is what starts the shared drive (TolvNetwork spawns the vehicle).
//
// A failed connection or a disconnect brings the login panel back with a short notice and
// empty lists, so the player can try again.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Subscription.h"
#include "platform/net/client/NetPlayer.h"
#include "platform/net/wire/Messages.h"

namespace kerbside {

class Button;
class InputField;
class PlayerListEntry;
class Text;

class LobbyMainPanelTolv : public Behaviour {
 public:
  // --- scene data ---
  Ref<GameObject> LoginPanel;
  Ref<InputField> PlayerNameInput;
  Ref<GameObject> SelectionPanel;
  Ref<GameObject> CreateRoomPanel;
  Ref<InputField> RoomNameInputField;
  Ref<InputField> MaxPlayersInputField;
  Ref<GameObject> JoinRandomRoomPanel;
  Ref<GameObject> RoomListPanel;
  Ref<GameObject> RoomListContent;
  Prefab RoomListEntryPrefab;
  Ref<GameObject> InsideRoomPanel;
  Ref<Text> roomNameText;
  Ref<Button> StartGameButton;
  Prefab PlayerListEntryPrefab;
  // The short notice on the login panel after a failed connection or a disconnect.
  Ref<Text> LoginNoticeText;

  // --- run time ---
  std::map<std::string, net::RoomInfo> cachedRoomList;
  std::map<std::string, Ref<GameObject>> roomListEntries;
  std::optional<std::map<int, Ref<GameObject>>> playerListEntries;
  bool isMultiplayer = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- buttons ---
  void OnLoginButtonClicked();
  void OnCreateRoomButtonClicked();
  void OnJoinRandomRoomButtonClicked();
  void OnRoomListButtonClicked();
  void OnBackButtonClicked();
  void OnLeaveGameButtonClicked();
  void OnStartGameButtonClicked();
  void LocalPlayerPropertiesUpdated();
  // Shows the panel whose object is named `activePanel` and hides the other five.
  void SetActivePanel(const std::string& activePanel);

  // --- room service notices ---
  void OnConnectedToMaster();
  void OnDisconnected(net::DisconnectCause cause);
  void OnRoomListUpdate(const std::vector<net::RoomInfo>& roomList);
  void OnLeftLobby();
  void OnCreateRoomFailed(int code, const std::string& message);
  void OnJoinRoomFailed(int code, const std::string& message);
  void OnJoinRandomFailed(int code, const std::string& message);
  void OnJoinedRoom();
  void OnLeftRoom();
  void OnPlayerEnteredRoom(const NetPlayer& newPlayer);
  void OnPlayerLeftRoom(const NetPlayer& otherPlayer);
  void OnMasterClientSwitched(const NetPlayer& newMasterClient);
  void OnPlayerPropertiesUpdate(const NetPlayer& targetPlayer, const nlohmann::json& changedProps);

  // Every player of the room has "IsPlayerReady" true, seen by the master client.
  bool CheckPlayersReady() const;
  // A player property that is not a bool reads as not ready.
  static bool IsReady(const nlohmann::json& value);
  // The text of the player limit as an unsigned 8-bit number: 0 unless it is 0 to 255.
  static int ParseByte(const std::string& text);

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  std::string RandomRoomName() const;
  void ClearRoomListView();
  void UpdateCachedRoomList(const std::vector<net::RoomInfo>& roomList);
  void UpdateRoomListView();
  void AddPlayerEntry(const NetPlayer& player, bool withReadyMark);
  void ClearPlayerEntries();
  void RefreshStartButton();
  void ShowNotice(const std::string& text);

  std::vector<Subscription> subscriptions_;
};

}  // namespace kerbside
