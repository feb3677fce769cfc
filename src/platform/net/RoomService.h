#pragma once
// The room service as the game sees it: a nickname, a connection to the room server (the
// address in the settings file's "rooms.address", or the one given with --rooms), the lobby
// with its room list, rooms with their players, master client and player properties, and
// networked objects made from templates under "Networked/" that every player of the room
// sees, kept in place by their NetworkTransform.
//
// Requests return false when they cannot be made now (see ClientSession); what comes of them
// arrives as notices, emitted at the start of a frame in the order things happened.
// Components subscribe when enabled and drop their subscriptions when disabled.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/engine/Notice.h"
#include "platform/engine/Ref.h"
#include "platform/net/client/RoomClient.h"

namespace kerbside {

class GameObject;
class NetworkObject;

class RoomService : public EngineSystem {
 public:
  static constexpr const char* kTemplateFolder = "Networked";

  RoomService();
  ~RoomService() override;

  // The running engine's room service, added to it on first use.
  static RoomService& Current();
  // The running engine's room service if it has one.
  static RoomService* Find();

  // --- connection ---
  // Replaces the settings file's address (the --rooms option). An empty text restores it.
  void SetServerAddress(const std::string& address) { addressOverride_ = address; }
  std::string ServerAddress() const;
  void SetNickName(const std::string& nick) { client_.session().SetNickName(nick); }
  const std::string& NickName() const { return client_.session().nickName(); }
  // Connects to the configured server; onConnected once it has welcomed this client.
  bool ConnectUsingSettings();
  // Leaves whatever room it is in and disconnects; onDisconnected follows.
  void Disconnect();
  bool IsConnected() const { return client_.session().connected(); }
  ClientState state() const { return client_.session().state(); }
  void SetConnectTimeout(float seconds);

  // --- lobby ---
  bool JoinLobby() { return client_.session().JoinLobby(); }
  bool LeaveLobby() { return client_.session().LeaveLobby(); }
  bool InLobby() const { return client_.session().inLobby(); }

  // --- rooms ---
  bool CreateRoom(const std::string& name, const RoomOptions& options) { return client_.session().CreateRoom(name, options); }
  bool JoinRoom(const std::string& name) { return client_.session().JoinRoom(name); }
  bool JoinRandomRoom() { return client_.session().JoinRandomRoom(); }
  bool LeaveRoom(bool becomeInactive = true) { return client_.session().LeaveRoom(becomeInactive); }
  bool InRoom() const { return client_.session().inRoom(); }
  const NetRoom* CurrentRoom() const { return client_.session().room(); }
  // The room's players in actor order (empty outside a room).
  std::vector<NetPlayer> PlayerList() const;
  NetPlayer LocalPlayer() const { return client_.session().localPlayer(); }
  bool IsMasterClient() const { return client_.session().isMasterClient(); }
  bool IsRequestPending(net::MessageKind request) const { return client_.session().pending(request); }
  // Sets custom properties of the local player; onPlayerPropertiesUpdate once the room has them.
  bool SetLocalPlayerProperties(const nlohmann::json& changes);
  // Master client only: opens or closes the room, shows it in or hides it from the lobby.
  bool SetRoomOptions(std::optional<bool> isOpen, std::optional<bool> isVisible) {
    return client_.session().SetRoomOptions(isOpen, isVisible);
  }

  // --- networked objects ---
  // Makes the template "Networked/<templateName>" here and for every player of the room
  // (and those who join later), owned by this client. Every copy is named
  // "<templateName> (<view id>)". nullptr outside a room or for a
  // template that does not exist. `group` is kept for callers; everything is group 0.
  GameObject* Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                          int group = 0);
  // Destroys a networked object this client owns, here and for everyone. An object that is
  // not networked is only destroyed here; another player's object is refused.
  bool Destroy(GameObject& object);
  bool TransferOwnership(NetworkObject& object, int actor);
  NetworkObject* FindObject(uint32_t view) const;
  // Sends where an owned object is now (NetworkTransform calls it).
  bool SendTransform(NetworkObject& object, const Vector3& position, const Quaternion& rotation,
                     const Vector3& velocity);

  // --- notices ---
  Notice<> onConnected;
  Notice<net::DisconnectCause> onDisconnected;
  Notice<> onJoinedLobby;
  Notice<> onLeftLobby;
  Notice<const std::vector<net::RoomInfo>&> onRoomListUpdate;
  Notice<> onCreatedRoom;
  Notice<> onJoinedRoom;
  Notice<> onLeftRoom;
  Notice<int, const std::string&> onCreateRoomFailed;
  Notice<int, const std::string&> onJoinRoomFailed;
  Notice<int, const std::string&> onJoinRandomFailed;
  Notice<const NetPlayer&> onPlayerEnteredRoom;
  Notice<const NetPlayer&> onPlayerLeftRoom;
  Notice<const NetPlayer&> onMasterClientSwitched;
  Notice<const NetPlayer&, const nlohmann::json&> onPlayerPropertiesUpdate;

  RoomClient& client() { return client_; }

  void BeginFrame() override;
  void AfterLateUpdate() override;
  void Shutdown() override;

 private:
  friend class NetworkObject;

  void Dispatch(const ClientEvent& event);
  void MakeRemote(const net::ObjectInfo& object);
  void Remove(uint32_t view);
  // A networked object is being destroyed here, by whatever means.
  void ObjectGone(NetworkObject& object);

  RoomClient client_;
  std::string addressOverride_;
  std::unordered_map<uint32_t, Ref<NetworkObject>> objects_;
};

}  // namespace kerbside
