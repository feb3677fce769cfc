// The client session's requests and transport hand-overs; what the server sends is read
// in ClientSessionReplies.cpp.

#include "platform/net/client/ClientSession.h"

#include "platform/net/wire/PropertyRules.h"

namespace kerbside {

using net::MessageKind;
using nlohmann::json;

// Starts the state chain Connecting, Introducing, Connected; a call while an attempt or a
// connection exists changes nothing and returns false.
bool ClientSession::BeginConnect() {
  if (state_ != ClientState::Disconnected) return false;
  state_ = ClientState::Connecting;
  return true;
}

void ClientSession::OnTransportConnected() {
  // A disconnect asked for during the attempt has already moved the state on, and a late report
  // must not start an introduction.
  if (state_ != ClientState::Connecting) return;
  state_ = ClientState::Introducing;
  Queue(MessageKind::Hello, net::NickBody{nick_}.Body());
}

void ClientSession::BeginDisconnect() {
  if (state_ != ClientState::Disconnected) state_ = ClientState::Disconnecting;
}

// The order matters to listeners: DropRoom first emits the object removals and LeftRoom, and
// Disconnected comes last. Pending requests are forgotten, since no answer can come, and unsent
// packets are discarded so they do not reach the next connection. The nickname and local
// properties are kept for it.
void ClientSession::OnTransportDisconnected(net::DisconnectCause cause) {
  if (state_ == ClientState::Disconnected) return;
  DropRoom();
  inLobby_ = false;
  lobbyPending_ = roomPending_ = Pending::None;
  state_ = ClientState::Disconnected;
  outgoing_.clear();
  Emit(netevent::Disconnected{cause});
}

std::vector<OutgoingPacket> ClientSession::TakeOutgoing() { return std::exchange(outgoing_, {}); }
std::vector<ClientEvent> ClientSession::TakeEvents() { return std::exchange(events_, {}); }

void ClientSession::Queue(MessageKind kind, const json& body) {
  outgoing_.push_back({net::kControlChannel, true, net::EncodeControl(kind, body)});
}

bool ClientSession::pending(MessageKind request) const {
  switch (request) {
    case MessageKind::JoinLobby:
    // Join and leave share one slot, so either kind reports true while the other is waiting.
    case MessageKind::LeaveLobby: return lobbyPending_ != Pending::None;
    case MessageKind::CreateRoom:
    case MessageKind::JoinRoom:
    // roomPending_ alone cannot tell the three ways in apart; roomRequest_ holds the one that was
    // sent.
    case MessageKind::JoinRandomRoom: return roomPending_ == Pending::Room && roomRequest_ == request;
    case MessageKind::LeaveRoom: return roomPending_ == Pending::Leave;
    case MessageKind::Hello: return state_ == ClientState::Connecting || state_ == ClientState::Introducing;
    default: return false;
  }
}

NetPlayer ClientSession::localPlayer() const {
  if (room_) {
    if (const NetPlayer* me = room_->Player(room_->localActor)) return *me;
  }
  return NetPlayer{0, nick_, localProps_, true};
}

void ClientSession::SetNickName(const std::string& nick) {
  nick_ = nick;
  // Before the transport is up, storing the name is enough, because the Hello message carries it.
  if (state_ == ClientState::Connected) Queue(MessageKind::SetNickName, net::NickBody{nick}.Body());
  if (room_) {
    auto it = room_->players.find(room_->localActor);
    if (it != room_->players.end()) it->second.nickName = nick;
  }
}

bool ClientSession::JoinLobby() {
  // Lobby and room exclude each other here: a room being entered or left blocks the join too.
  if (!connected() || inLobby_ || room_ || lobbyPending_ != Pending::None || roomPending_ != Pending::None) return false;
  lobbyPending_ = Pending::Lobby;
  Queue(MessageKind::JoinLobby, json::object());
  return true;
}

bool ClientSession::LeaveLobby() {
  if (!connected() || !inLobby_ || lobbyPending_ != Pending::None) return false;
  lobbyPending_ = Pending::Leave;
  Queue(MessageKind::LeaveLobby, json::object());
  return true;
}

bool ClientSession::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!connected() || room_ || roomPending_ != Pending::None) return false;
  roomPending_ = Pending::Room;
  roomRequest_ = MessageKind::CreateRoom;
  Queue(MessageKind::CreateRoom,
        net::CreateRoomBody{name, options.maxPlayers, options.isOpen, options.isVisible, localProps_}.Body());
  return true;
}

bool ClientSession::JoinRoom(const std::string& name) {
  if (!connected() || room_ || roomPending_ != Pending::None) return false;
  roomPending_ = Pending::Room;
  roomRequest_ = MessageKind::JoinRoom;
  Queue(MessageKind::JoinRoom, net::JoinRoomBody{name, localProps_}.Body());
  return true;
}

bool ClientSession::JoinRandomRoom() {
  if (!connected() || room_ || roomPending_ != Pending::None) return false;
  roomPending_ = Pending::Room;
  roomRequest_ = MessageKind::JoinRandomRoom;
  Queue(MessageKind::JoinRandomRoom, net::PropsBody{localProps_}.Body());
  return true;
}

bool ClientSession::LeaveRoom(bool becomeInactive) {
  if (!connected() || !room_ || roomPending_ == Pending::Leave) return false;
  roomPending_ = Pending::Leave;
  Queue(MessageKind::LeaveRoom, net::LeaveRoomBody{becomeInactive}.Body());
  return true;
}

bool ClientSession::SetLocalProperties(const json& changes, std::string* error) {
  if (!net::MergeProperties(localProps_, changes, error)) return false;
  if (room_) {
    auto it = room_->players.find(room_->localActor);
    // The local entry takes the merged whole, while the room is sent just the changes.
    if (it != room_->players.end()) it->second.customProperties = localProps_;
    if (connected()) Queue(MessageKind::SetProperties, net::PropsBody{changes}.Body());
  }
  return true;
}

bool ClientSession::SetRoomOptions(std::optional<bool> isOpen, std::optional<bool> isVisible) {
  if (!connected() || !room_ || !isMasterClient()) return false;
  Queue(MessageKind::SetRoomOptions, net::RoomOptionsBody{isOpen, isVisible}.Body());
  return true;
}

std::optional<uint32_t> ClientSession::Instantiate(const std::string& templateName,
                                                   const std::array<float, 3>& position,
                                                   const std::array<float, 4>& rotation) {
  // The sequence starts at 1 and must stay below kViewsPerActor, or an id would fall into the next
  // actor's block. Were the limit 1000, actor 3 would use 3001 to 3999 and then be refused.
  if (!connected() || !room_ || nextViewSequence_ >= net::Limits::kViewsPerActor) return std::nullopt;
  if (templateName.empty() || templateName.size() > net::Limits::kTemplateBytes) return std::nullopt;
  // The actor number is never reused within a room, so neither is a view id made from it.
  const uint32_t view = static_cast<uint32_t>(room_->localActor) * net::Limits::kViewsPerActor + nextViewSequence_++;
  net::ObjectInfo object{view, room_->localActor, templateName, position, rotation};
  // Recorded without waiting for the server, so Destroy, TransferOwnership and SendTransform
  // accept the new view at once.
  room_->objects[view] = object;
  Queue(MessageKind::Instantiate, object.ToJson());
  return view;
}

bool ClientSession::Destroy(uint32_t view) {
  if (!connected() || !room_) return false;
  auto it = room_->objects.find(view);
  // An unknown view and another actor's object are both refused, so a repeated Destroy returns
  // false and queues no second message.
  if (it == room_->objects.end() || it->second.owner != room_->localActor) return false;
  room_->objects.erase(it);
  Queue(MessageKind::Destroy, net::ViewBody{view}.Body());
  return true;
}

bool ClientSession::TransferOwnership(uint32_t view, int actor) {
  if (!connected() || !room_ || !room_->Player(actor)) return false;
  auto it = room_->objects.find(view);
  if (it == room_->objects.end() || it->second.owner != room_->localActor) return false;
  // The owner in the model is left alone here, so until it changes this client still passes the
  // ownership checks.
  Queue(MessageKind::TransferOwnership, net::OwnerBody{view, actor}.Body());
  return true;
}

bool ClientSession::SendTransform(const net::TransformRecord& record) {
  if (!connected() || !room_) return false;
  auto it = room_->objects.find(record.viewId);
  if (it == room_->objects.end() || it->second.owner != room_->localActor) return false;
  // The model keeps the latest pose even if the packet is lost.
  it->second.position = record.position;
  it->second.rotation = record.rotation;
  const auto bytes = net::EncodeTransform(record);
  // Marked unreliable and put on its own channel: each update holds a full pose, so a later one
  // makes up for a lost one.
  outgoing_.push_back({net::kTransformChannel, false, net::Bytes(bytes.begin(), bytes.end())});
  return true;
}

void ClientSession::DropRoom() {
  if (!room_) return;
  // The removals are read from the room, so they must come before the reset; listeners then see
  // the objects go before LeftRoom arrives.
  for (const auto& [view, object] : room_->objects) Emit(netevent::ObjectDestroyed{view});
  room_.reset();
  // View ids are built from an actor number that belongs to one room, so the count starts over for
  // the next.
  nextViewSequence_ = 1;
  Emit(netevent::LeftRoom{});
}

}  // namespace kerbside
