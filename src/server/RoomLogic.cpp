// The room logic's clients: connections, the message budget, reading and dispatching
// packets, introductions, the lobby and the shared helpers. Rooms and objects are in
// RoomLogicRooms.cpp.

#include "server/RoomLogic.h"

#include <fmt/format.h>

#include "platform/net/wire/NameRules.h"
#include "platform/net/wire/TransformRecord.h"
#include "server/ServerLog.h"

namespace kerbside {

using net::DisconnectCause;
using net::ErrorCode;
using net::MessageKind;
using nlohmann::json;

namespace {

// Malformed and not-allowed messages weigh more than plain excess: a client that keeps
// sending them is disconnected sooner.
constexpr double kMalformedPoints = 5.0;
// Under the default budget, which forgives 20 points a second and allows 200, 40 such messages at
// once reach the limit and the 41st passes it; four a second are forgiven as fast as they come.
constexpr double kRefusedPoints = 5.0;
constexpr double kTimeoutCheckInterval = 0.5;

}  // namespace

RoomLogic::RoomLogic(ServerOutbox& outbox, ServerSettings settings, ServerLog& log)
    : outbox_(outbox), settings_(std::move(settings)), log_(log) {}

RoomLogic::~RoomLogic() = default;

const ServerRoom* RoomLogic::FindRoom(std::string_view name) const {
  auto it = rooms_.find(name);
  return it == rooms_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- connections

void RoomLogic::OnConnect(ClientId id, double now) {
  if (clients_.count(id)) return;  // the transport gives every connection its own id
  ++stats_.connections;
  Client& c = clients_[id];
  c.id = id;
  c.connectedAt = now;
  c.budget = ClientBudget(settings_.budget, now);
  stats_.clients = clients_.size();
  // The newcomer is already in the map, and clients on their way out don't count. With a limit of
  // 4000, 4000 staying and 3 closing, it makes 4004 entries; 4004 - 3 is 4001, so it is refused.
  // It stays listed as closing until OnDisconnect.
  if (clients_.size() - closing_ > settings_.maxClients) {
    log_.Info(fmt::format("client {} refused: the server is full", id));
    c.closing = true;
    ++closing_;
    outbox_.Disconnect(id, DisconnectCause::ServerFull);
  }
}

void RoomLogic::OnDisconnect(ClientId id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  Client& c = it->second;
  if (!c.closing && c.welcomed) log_.Info(fmt::format("client {} ({}) left", id, c.nick));
  // The room is left while the entry still exists, because Enter looks up each room member in
  // clients_ with at(), which throws for a missing one. For a kicked client this does nothing, as
  // Kick has already emptied its room pointer.
  Vacate(c);
  lobby_.erase(id);
  // Undoes the one count made when `closing` was set, in OnConnect or Kick, so closing_ matches
  // the flagged entries and the subtraction in OnConnect can't wrap.
  if (c.closing) --closing_;
  clients_.erase(it);
  stats_.clients = clients_.size();
}

void RoomLogic::Kick(Client& c, DisconnectCause cause) {
  // A second kick must not count the client in closing_ again, as OnDisconnect takes it off only
  // once.
  if (c.closing) return;
  log_.Warning(fmt::format("client {} ({}) disconnected: {} (dropped {}, malformed {}, refused {})", c.id, c.nick,
                           net::CauseName(cause), c.dropped, c.malformed, c.refused));
  if (cause == DisconnectCause::Abuse) ++stats_.kicked;
  Vacate(c);
  LeaveLobbyQuietly(c);
  c.closing = true;
  ++closing_;
  // The outbox must not call OnDisconnect from inside Disconnect: that would erase `c` under the
  // callers, and the entry Tick is standing on while it walks clients_.
  outbox_.Disconnect(c.id, cause);
}

void RoomLogic::Strike(Client& c, double now, double points) {
  if (c.budget.Strike(now, points)) Kick(c, DisconnectCause::Abuse);
}

void RoomLogic::Malformed(Client& c, double now, const std::string& why) {
  ++stats_.malformed;
  if (c.malformed++ == 0) log_.Info(fmt::format("client {}: dropped a malformed message: {}", c.id, why));
  Strike(c, now, kMalformedPoints);
}

void RoomLogic::Refused(Client& c, double now, const std::string& why) {
  ++stats_.refused;
  if (c.refused++ == 0) log_.Info(fmt::format("client {} ({}): refused: {}", c.id, c.nick, why));
  Strike(c, now, kRefusedPoints);
}

// ---------------------------------------------------------------- packets

void RoomLogic::OnPacket(ClientId id, uint8_t channel, std::span<const uint8_t> packet, double now) {
  auto it = clients_.find(id);
  if (it == clients_.end() || it->second.closing) return;
  Client& c = it->second;
  ++stats_.received;
  // Checked before anything is parsed, so excess packets cost little. A packet over the rate is
  // not looked at and weighs one point, not five.
  if (!c.budget.Allow(now)) {
    ++stats_.dropped;
    ++c.dropped;
    Strike(c, now);
    return;
  }
  // A newcomer with another protocol version is told so by the disconnect cause, rather than
  // collecting malformed points. The size test guards the read of the first byte.
  if (!c.welcomed && packet.size() >= 2 && packet[0] != net::kProtocolVersion) {
    return Kick(c, DisconnectCause::VersionMismatch);
  }
  std::string why;
  std::optional<uint8_t> kind = net::PacketKind(packet, &why);
  if (!kind) return Malformed(c, now, why);
  if (!net::IsClientKind(*kind)) return Malformed(c, now, fmt::format("kind {} is not a request", *kind));
  // Transform records skip the hello check below: a client that hasn't been welcomed can't have
  // entered a room, and OnTransform drops records from clients without one.
  if (*kind == static_cast<uint8_t>(MessageKind::Transform)) {
    if (channel != net::kTransformChannel) return Malformed(c, now, "a transform record on the control channel");
    return OnTransform(c, packet, now);
  }
  if (channel != net::kControlChannel) return Malformed(c, now, "a control message on the transform channel");
  std::optional<net::ControlMessage> message = net::DecodeControl(packet, net::Limits::kClientControlBytes, &why);
  if (!message) return Malformed(c, now, why);
  // The handlers in OnControl count on this: past it, only Hello can see a client that hasn't been
  // welcomed.
  if (!c.welcomed && message->kind != MessageKind::Hello) return Refused(c, now, "a request before the hello");
  OnControl(c, *message, now);
}

void RoomLogic::OnControl(Client& c, const net::ControlMessage& message, double now) {
  const json& body = message.body;
  switch (message.kind) {
    case MessageKind::Hello: return Hello(c, body, now);
    case MessageKind::SetNickName: return SetNickName(c, body, now);
    case MessageKind::JoinLobby: return JoinLobby(c);
    case MessageKind::LeaveLobby: return LeaveLobby(c);
    case MessageKind::CreateRoom: return CreateRoom(c, body, now);
    case MessageKind::JoinRoom: return JoinRoom(c, body, now);
    case MessageKind::JoinRandomRoom: return JoinRandomRoom(c, body, now);
    case MessageKind::LeaveRoom: return LeaveRoom(c);
    case MessageKind::SetProperties: return SetProperties(c, body, now);
    case MessageKind::SetRoomOptions: return SetRoomOptions(c, body, now);
    case MessageKind::Instantiate: return Instantiate(c, body, now);
    case MessageKind::Destroy: return Destroy(c, body, now);
    case MessageKind::TransferOwnership: return TransferOwnership(c, body, now);
    default: return Malformed(c, now, "not a request");
  }
}

void RoomLogic::OnTransform(Client& c, std::span<const uint8_t> packet, double now) {
  std::string why;
  std::optional<net::TransformRecord> record = net::DecodeTransform(packet, &why);
  if (!record) return Malformed(c, now, why);
  // Updates that cross a leave or a destroy on the way are dropped without blame.
  if (!c.room) return;
  auto& objects = c.room->objects();
  auto it = objects.find(record->viewId);
  if (it == objects.end()) return;
  if (it->second.owner != c.actor) return Refused(c, now, fmt::format("moved object {} of another player", record->viewId));
  // The room keeps the latest pose, since Enter hands the stored objects to players who join
  // later.
  it->second.position = record->position;
  it->second.rotation = record->rotation;
  recipients_.clear();
  for (const RoomMember& m : c.room->members()) {
    if (m.client != c.id) recipients_.push_back(m.client);
  }
  if (recipients_.empty()) return;
  // The record is passed on byte for byte, without encoding it again, and unreliably, so a lost
  // one is not resent.
  outbox_.Send(recipients_, net::kTransformChannel, packet, false);
  stats_.relayed += recipients_.size();
  stats_.sent += recipients_.size();
}

// ---------------------------------------------------------------- introductions and the lobby

void RoomLogic::Hello(Client& c, const json& body, double now) {
  if (c.welcomed) return Refused(c, now, "a second hello");
  std::optional<net::NickBody> hello = ReadBody<net::NickBody>(c, body, now);
  if (!hello) return;
  std::optional<std::string> nick = net::CleanName(hello->nick);
  if (!nick) {
    // The reason goes out before the disconnect. Once Kick has run, the client's packets are
    // ignored, so it gets one try at a valid name. An unreadable body costs only points, and the
    // hello may be sent again until the timeout.
    Fail(c, MessageKind::Hello, ErrorCode::InvalidName, "A player name is 1 to 24 printable characters.");
    return Kick(c, DisconnectCause::InvalidName);
  }
  c.nick = *nick;
  c.welcomed = true;
  log_.Info(fmt::format("client {} is {}", c.id, c.nick));
  Send(c.id, MessageKind::Welcome, net::WelcomeBody{settings_.name}.Body());
}

void RoomLogic::SetNickName(Client& c, const json& body, double now) {
  std::optional<net::NickBody> renamed = ReadBody<net::NickBody>(c, body, now);
  if (!renamed) return;
  std::optional<std::string> nick = net::CleanName(renamed->nick);
  if (!nick) return Fail(c, MessageKind::SetNickName, ErrorCode::InvalidName, "A player name is 1 to 24 printable characters.");
  c.nick = *nick;
  if (c.room) Send(c.room->Clients(c.id), MessageKind::PlayerRenamed, net::RenamedBody{c.actor, c.nick}.Body());
}

void RoomLogic::JoinLobby(Client& c) {
  if (c.room) return Fail(c, MessageKind::JoinLobby, ErrorCode::AlreadyInRoom, "Leave the room first.");
  if (c.inLobby) return Fail(c, MessageKind::JoinLobby, ErrorCode::BadRequest, "Already in the lobby.");
  c.inLobby = true;
  lobby_.insert(c.id);
  Send(c.id, MessageKind::LobbyJoined, json::object());
  // The newcomer gets the visible rooms as they stand now; from then on FlushLobby sends it only
  // the changes. A change still waiting at this moment reaches it again in the next batch, so the
  // receiver has to cope with a repeat.
  net::RoomListBody list;
  for (const ServerRoom* room : roomOrder_) {
    if (room->isVisible()) list.rooms.push_back(room->Info());
  }
  Send(c.id, MessageKind::RoomList, list.Body());
}

void RoomLogic::LeaveLobby(Client& c) {
  if (!c.inLobby) return Fail(c, MessageKind::LeaveLobby, ErrorCode::BadRequest, "Not in the lobby.");
  LeaveLobbyQuietly(c);
  Send(c.id, MessageKind::LobbyLeft, json::object());
}

void RoomLogic::LeaveLobbyQuietly(Client& c) {
  c.inLobby = false;
  lobby_.erase(c.id);
}

void RoomLogic::LobbyChanged(const ServerRoom& room, bool removed) {
  // Keyed by name, so several changes to a room between two flushes leave only the last: one that
  // fills and then closes within the interval goes out once, as removed.
  lobbyChanges_[room.name()] = room.Info(removed);
}

void RoomLogic::FlushLobby(double now) {
  // With the default interval of 0.1 s and a flush at 5.00, a change at 5.04 waits for a tick at
  // about 5.10.
  if (lobbyChanges_.empty() || now - lastLobbyFlush_ < settings_.lobbyUpdateInterval) return;
  lastLobbyFlush_ = now;
  net::RoomListBody list;
  for (auto& [name, info] : lobbyChanges_) list.rooms.push_back(std::move(info));
  lobbyChanges_.clear();
  // The changes are discarded even when nobody is in the lobby, since JoinLobby sends a full list.
  if (lobby_.empty()) return;
  const std::vector<ClientId> to(lobby_.begin(), lobby_.end());
  Send(to, MessageKind::RoomList, list.Body());
}

void RoomLogic::Tick(double now) {
  FlushLobby(now);
  if (now - lastTimeoutCheck_ < kTimeoutCheckInterval) return;
  lastTimeoutCheck_ = now;
  for (auto& [id, c] : clients_) {
    if (!c.welcomed && !c.closing && now - c.connectedAt > settings_.helloTimeout) Kick(c, DisconnectCause::HelloTimeout);
  }
}

// ---------------------------------------------------------------- sending

void RoomLogic::Send(ClientId to, MessageKind kind, const json& body) {
  const ClientId one[] = {to};
  Send(std::span<const ClientId>(one), kind, body);
}

void RoomLogic::Send(std::span<const ClientId> to, MessageKind kind, const json& body) {
  if (to.empty()) return;
  const net::Bytes bytes = net::EncodeControl(kind, body);
  outbox_.Send(to, net::kControlChannel, bytes, true);
  stats_.sent += to.size();
}

void RoomLogic::Fail(Client& c, MessageKind op, ErrorCode code, const std::string& message, uint32_t view) {
  // Fail only answers; it adds no abuse points, so handlers also call Refused where a request
  // reached for something not allowed. `view` names the object concerned, and is 0 when the caller
  // gives none.
  net::FailedBody failed{static_cast<uint8_t>(op), code, message, view};
  Send(c.id, MessageKind::OperationFailed, failed.Body());
}

}  // namespace kerbside
