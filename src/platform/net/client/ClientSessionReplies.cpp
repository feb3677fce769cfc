// What the server sends, read into the client session's model and events. A packet that
// cannot be read, or that makes no sense where the client is (a player entering while it is
// in no room), is counted and dropped.

#include "platform/net/client/ClientSession.h"
#include "platform/net/wire/PropertyRules.h"

namespace kerbside {

using net::MessageKind;
using nlohmann::json;

namespace {

// The local flag is worked out here by comparing actor numbers; it is not read from the server's
// player entry.
NetPlayer ToPlayer(const net::PlayerInfo& info, int localActor) {
  return NetPlayer{info.actor, info.nick, info.props, info.actor == localActor};
}

// Reads a body of type B, or counts the packet as malformed.
template <class B>
std::optional<B> Read(const json& body, int& malformed) {
  // The counter comes in by reference and goes up here, so a caller that gets nothing back just
  // returns; calling Malformed() as well would count the same packet twice.
  std::optional<B> read = B::Read(body);
  if (!read) ++malformed;
  return read;
}

}  // namespace

// Sorts packets by their kind before decoding them. Transforms take a short path of their own and
// never reach the state checks in OnControl; everything else is decoded as a control message under
// the size limit for server messages.
void ClientSession::OnPacket(std::span<const uint8_t> packet, uint8_t channel) {
  if (state_ == ClientState::Disconnected || state_ == ClientState::Connecting) return Malformed();
  std::optional<uint8_t> kind = net::PacketKind(packet);
  if (!kind || !net::IsServerKind(*kind)) return Malformed();
  if (*kind == static_cast<uint8_t>(MessageKind::Transform)) {
    // A transform counts only on its own channel; on another one it is dropped before it is
    // decoded.
    if (channel != net::kTransformChannel) return Malformed();
    return OnTransform(packet);
  }
  std::optional<net::ControlMessage> message = net::DecodeControl(packet, net::Limits::kServerControlBytes);
  if (!message) return Malformed();
  OnControl(*message);
}

void ClientSession::OnTransform(std::span<const uint8_t> packet) {
  std::optional<net::TransformRecord> record = net::DecodeTransform(packet);
  if (!record) return Malformed();
  if (!room_) return;  // late packets of a room just left
  auto it = room_->objects.find(record->viewId);
  // The local client decides where its own objects are, so an update for one of them must not
  // overwrite its pose. An unknown view is dropped without being counted, since an update can
  // arrive after its object was destroyed.
  if (it == room_->objects.end() || it->second.owner == room_->localActor) return;
  it->second.position = record->position;
  it->second.rotation = record->rotation;
  // The room keeps only position and rotation. The event carries the whole record, with the
  // sequence, time and velocity that TransformInterpolator::Push needs.
  Emit(netevent::TransformReceived{*record});
}

// Handles a message in three steps: the wait for the welcome, then the messages that are valid
// with or without a room, then those that need one. A kind not handled by the first switch falls
// through to the room check.
void ClientSession::OnControl(const net::ControlMessage& message) {
  const json& body = message.body;
  if (state_ == ClientState::Introducing) {
    // Nothing but the welcome (or a refusal before a disconnect) is expected yet.
    if (message.kind == MessageKind::Welcome) {
      // Only whether the welcome can be read matters here; its contents are not kept. An
      // unreadable one leaves the session in Introducing.
      if (!Read<net::WelcomeBody>(body, malformed_)) return;
      state_ = ClientState::Connected;
      Emit(netevent::Connected{});
    } else if (message.kind != MessageKind::OperationFailed) {
      Malformed();
    }
    return;
  }
  if (state_ != ClientState::Connected) return;  // disconnecting: the rest no longer matters

  switch (message.kind) {
    case MessageKind::OperationFailed:
      if (auto failed = Read<net::FailedBody>(body, malformed_)) OnFailed(*failed);
      return;
    case MessageKind::LobbyJoined:
      if (inLobby_) return Malformed();
      inLobby_ = true;
      // Only a pending join is settled by this reply; a pending leave stays pending until its own
      // answer comes.
      if (lobbyPending_ == Pending::Lobby) lobbyPending_ = Pending::None;
      Emit(netevent::JoinedLobby{});
      return;
    case MessageKind::LobbyLeft:
      if (!inLobby_) return Malformed();
      inLobby_ = false;
      if (lobbyPending_ == Pending::Leave) lobbyPending_ = Pending::None;
      Emit(netevent::LeftLobby{});
      return;
    case MessageKind::RoomList:
      if (auto list = Read<net::RoomListBody>(body, malformed_)) {
        // The body is read before this check, so a broken list is counted even outside the lobby,
        // while a sound but late one is dropped uncounted.
        if (!inLobby_) return;  // an update sent before the server saw this client leave
        Emit(netevent::RoomListUpdate{std::move(list->rooms)});
      }
      return;
    case MessageKind::RoomJoined:
      if (auto joined = Read<net::RoomJoinedBody>(body, malformed_)) OnRoomJoined(*joined);
      return;
    case MessageKind::RoomLeft:
      if (!room_) return Malformed();
      // The room is dropped whether or not this client asked to leave; the pending mark is cleared
      // only if it did.
      if (roomPending_ == Pending::Leave) roomPending_ = Pending::None;
      DropRoom();
      return;
    default: break;
  }

  // The rest only makes sense inside a room.
  if (!room_) return Malformed();
  NetRoom& room = *room_;
  switch (message.kind) {
    case MessageKind::PlayerEntered:
      if (auto entered = Read<net::PlayerBody>(body, malformed_)) {
        if (room.players.count(entered->player.actor)) return Malformed();
        NetPlayer player = ToPlayer(entered->player, room.localActor);
        room.players[player.actorNumber] = player;
        Emit(netevent::PlayerEntered{player});
      }
      return;
    case MessageKind::PlayerLeft:
      if (auto left = Read<net::ActorBody>(body, malformed_)) {
        auto it = room.players.find(left->actor);
        // The local player must stay in the map as long as the room exists, because localActor
        // refers to it. Its own departure arrives as RoomLeft.
        if (it == room.players.end() || left->actor == room.localActor) return Malformed();
        // Copied before the erase, which invalidates the iterator, because the event still has to
        // name the player.
        NetPlayer player = it->second;
        room.players.erase(it);
        Emit(netevent::PlayerLeft{player});
      }
      return;
    case MessageKind::MasterChanged:
      if (auto master = Read<net::ActorBody>(body, malformed_)) {
        const NetPlayer* player = room.Player(master->actor);
        // An actor that is not in the room is refused, so masterActor is never set here to a
        // number without a player.
        if (!player) return Malformed();
        room.masterActor = master->actor;
        Emit(netevent::MasterSwitched{*player});
      }
      return;
    case MessageKind::PropertiesChanged:
      if (auto changed = Read<net::ChangedBody>(body, malformed_)) {
        auto it = room.players.find(changed->actor);
        if (it == room.players.end()) return Malformed();
        if (!net::MergeProperties(it->second.customProperties, changed->changed)) return Malformed();
        // localProps_ mirrors the local player's merged properties, so it has to follow each
        // change the server reports for that actor. The event below carries the merged player and,
        // separately, just the changed entries.
        if (changed->actor == room.localActor) localProps_ = it->second.customProperties;
        Emit(netevent::PropertiesUpdated{it->second, changed->changed});
      }
      return;
    case MessageKind::PlayerRenamed:
      if (auto renamed = Read<net::RenamedBody>(body, malformed_)) {
        auto it = room.players.find(renamed->actor);
        if (it == room.players.end()) return Malformed();
        it->second.nickName = renamed->nick;
      }
      return;
    case MessageKind::RoomOptionsChanged:
      if (auto options = Read<net::RoomOptionsBody>(body, malformed_)) {
        // Absent options keep their value: a body with only isOpen = false closes the room and
        // leaves isVisible as it was.
        if (options->isOpen) room.isOpen = *options->isOpen;
        if (options->isVisible) room.isVisible = *options->isVisible;
      }
      return;
    case MessageKind::Instantiated:
      if (auto made = Read<net::ObjectBody>(body, malformed_)) {
        const net::ObjectInfo& object = made->object;
        // View ids are unique within the room and the owner has to be a known player; otherwise
        // the object is refused and the existing one stays untouched.
        if (room.objects.count(object.view) || !room.Player(object.owner)) return Malformed();
        room.objects[object.view] = object;
        Emit(netevent::ObjectInstantiated{object});
      }
      return;
    case MessageKind::Destroyed:
      if (auto gone = Read<net::ViewBody>(body, malformed_)) {
        if (!room.objects.erase(gone->view)) return;  // already gone here
        Emit(netevent::ObjectDestroyed{gone->view});
      }
      return;
    case MessageKind::OwnerChanged:
      if (auto owner = Read<net::OwnerBody>(body, malformed_)) {
        auto it = room.objects.find(owner->view);
        if (it == room.objects.end() || !room.Player(owner->actor)) return Malformed();
        // This also decides who moves the object: once the owner is the local actor, OnTransform
        // ignores updates for it, and once it is someone else, they apply again.
        it->second.owner = owner->actor;
        Emit(netevent::OwnerChanged{owner->view, owner->actor});
      }
      return;
    default: return Malformed();
  }
}

// Undoes what the refused request left behind, then reports the failure. The event goes out for
// any op, including one that has no case here, and after the ObjectDestroyed of a refused object.
void ClientSession::OnFailed(const net::FailedBody& failed) {
  const auto op = static_cast<MessageKind>(failed.op);
  switch (op) {
    case MessageKind::CreateRoom:
    case MessageKind::JoinRoom:
    case MessageKind::JoinRandomRoom:
      // Three requests share Pending::Room, so the kind must match too: a refused JoinRoom does
      // not clear the mark of a CreateRoom that is still waiting.
      if (roomPending_ == Pending::Room && roomRequest_ == op) roomPending_ = Pending::None;
      break;
    case MessageKind::LeaveRoom:
      if (roomPending_ == Pending::Leave) roomPending_ = Pending::None;
      break;
    case MessageKind::JoinLobby:
    case MessageKind::LeaveLobby: lobbyPending_ = Pending::None; break;
    case MessageKind::Instantiate:
      // The server refused a local object: it goes again here.
      if (room_ && room_->objects.erase(failed.view)) Emit(netevent::ObjectDestroyed{failed.view});
      break;
    default: break;
  }
  Emit(netevent::OperationFailed{op, failed.code, failed.message});
}

void ClientSession::OnRoomJoined(const net::RoomJoinedBody& joined) {
  // A join is taken only as the answer to a waiting request and only outside a room. The checks
  // come before any change, so a refused reply leaves the request pending.
  if (room_ || roomPending_ != Pending::Room) return Malformed();
  bool found = false;
  for (const net::PlayerInfo& p : joined.players) found = found || p.actor == joined.actor;
  // Without this check, the lookup of joined.actor below would insert an empty player for a local
  // actor missing from the list.
  if (!found) return Malformed();
  const bool created = joined.created;
  roomPending_ = Pending::None;
  NetRoom room;
  room.name = joined.room.name;
  room.maxPlayers = joined.room.maxPlayers;
  room.isOpen = joined.room.isOpen;
  room.isVisible = joined.room.isVisible;
  room.masterActor = joined.master;
  room.localActor = joined.actor;
  for (const net::PlayerInfo& p : joined.players) room.players[p.actor] = ToPlayer(p, joined.actor);
  localProps_ = room.players[joined.actor].customProperties;
  nextViewSequence_ = 1;
  room_ = std::move(room);
  // Listeners see a fixed order: CreatedRoom if the room is new, then one ObjectInstantiated per
  // object, then JoinedRoom. room_ is already set, so it can be read while handling any of them.
  if (created) Emit(netevent::CreatedRoom{});
  // Objects made before this client came are created here before anyone hears of the join.
  for (const net::ObjectInfo& object : joined.objects) {
    // A repeated view or an unknown owner costs only that object; the join itself goes on and
    // nothing is counted.
    if (room_->objects.count(object.view) || !room_->Player(object.owner)) continue;
    room_->objects[object.view] = object;
    Emit(netevent::ObjectInstantiated{object});
  }
  Emit(netevent::JoinedRoom{});
}

}  // namespace kerbside
