#pragma once
// The client side of the room protocol, apart from any transport: it turns requests into
// packets to send, and packets received into its model of the lobby and the room and a
// list of events. A transport (RoomClient, or a benchmark's own) moves the packets.
//
// Requests return false, and send nothing, when they cannot be made now: not connected,
// in the wrong place (creating a room while in one), or while another request of the same
// kind is still unanswered, so a player's repeated clicks send nothing more.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/client/ClientEvent.h"
#include "platform/net/client/NetRoom.h"
#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/TransformRecord.h"

namespace kerbside {

enum class ClientState { Disconnected, Connecting, Introducing, Connected, Disconnecting };

struct OutgoingPacket {
  uint8_t channel = net::kControlChannel;
  bool reliable = true;
  net::Bytes bytes;
};

struct RoomOptions {
  int maxPlayers = net::Limits::kMaxPlayers;
  bool isOpen = true;
  bool isVisible = true;
};

class ClientSession {
 public:
  // --- the transport reports ---
  // A connection attempt begins; false unless disconnected.
  bool BeginConnect();
  // The transport is up: the session introduces itself.
  void OnTransportConnected();
  // The transport is gone; `cause` says why.
  void OnTransportDisconnected(net::DisconnectCause cause);
  // A packet arrived; anything malformed is counted and dropped.
  void OnPacket(std::span<const uint8_t> packet, uint8_t channel);
  // Leaves for a disconnect this client asked for.
  void BeginDisconnect();

  std::vector<OutgoingPacket> TakeOutgoing();
  std::vector<ClientEvent> TakeEvents();

  // --- requests ---
  void SetNickName(const std::string& nick);
  bool JoinLobby();
  bool LeaveLobby();
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  bool JoinRandomRoom();
  // `becomeInactive` is passed on; this server has no rejoining, so it leaves either way.
  bool LeaveRoom(bool becomeInactive);
  // Changes the local player's properties (nil removes a key). They are kept while out of
  // a room and travel with the next join; in a room every player hears of them.
  bool SetLocalProperties(const nlohmann::json& changes, std::string* error = nullptr);
  // Master client only.
  bool SetRoomOptions(std::optional<bool> isOpen, std::optional<bool> isVisible);
  // A new networked object owned by this client; its view id, or nothing.
  std::optional<uint32_t> Instantiate(const std::string& templateName, const std::array<float, 3>& position,
                                      const std::array<float, 4>& rotation);
  // Only an owner destroys; the object leaves the model at once.
  bool Destroy(uint32_t view);
  bool TransferOwnership(uint32_t view, int actor);
  // Sends an update of an object this client owns.
  bool SendTransform(const net::TransformRecord& record);

  // --- the model ---
  ClientState state() const { return state_; }
  bool connected() const { return state_ == ClientState::Connected; }
  const std::string& nickName() const { return nick_; }
  bool inLobby() const { return inLobby_; }
  bool inRoom() const { return room_.has_value(); }
  const NetRoom* room() const { return room_ ? &*room_ : nullptr; }
  // The local player (in a room: with its actor number), with its properties.
  NetPlayer localPlayer() const;
  bool isMasterClient() const { return room_ && room_->masterActor == room_->localActor; }
  // True while a request of this kind waits for its answer.
  bool pending(net::MessageKind request) const;
  // Server packets that could not be read (dropped).
  int malformedCount() const { return malformed_; }

 private:
  enum class Pending { None, Lobby, Room, Leave };

  void Queue(net::MessageKind kind, const nlohmann::json& body);
  void Emit(ClientEvent event) { events_.push_back(std::move(event)); }
  void Malformed() { ++malformed_; }
  // Local cleanup when this client is no longer in its room.
  void DropRoom();

  void OnControl(const net::ControlMessage& message);
  void OnTransform(std::span<const uint8_t> packet);
  void OnFailed(const net::FailedBody& failed);
  void OnRoomJoined(const net::RoomJoinedBody& joined);

  ClientState state_ = ClientState::Disconnected;
  std::string nick_;
  nlohmann::json localProps_ = nlohmann::json::object();
  bool inLobby_ = false;
  Pending lobbyPending_ = Pending::None;
  Pending roomPending_ = Pending::None;
  net::MessageKind roomRequest_ = net::MessageKind::Hello;  // the room request waiting
  std::optional<NetRoom> room_;
  uint32_t nextViewSequence_ = 1;
  int malformed_ = 0;
  std::vector<OutgoingPacket> outgoing_;
  std::vector<ClientEvent> events_;
};

}  // namespace kerbside
