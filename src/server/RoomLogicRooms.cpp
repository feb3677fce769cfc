// The room logic's rooms and networked objects: creating, joining and leaving rooms,
// player properties, room options, and making, handing over and destroying objects.

#include <fmt/format.h>

#include <algorithm>

#include "platform/net/wire/NameRules.h"
#include "platform/net/wire/PropertyRules.h"
#include "server/RoomLogic.h"
#include "server/ServerLog.h"

namespace kerbside {

using net::ErrorCode;
using net::MessageKind;
using nlohmann::json;

namespace {

constexpr const char* kBadName = "A room name is 1 to 24 printable characters.";

}  // namespace

// ---------------------------------------------------------------- rooms

std::optional<json> RoomLogic::StartingProperties(Client& c, MessageKind op, const json& requested) {
  // Starts from an empty object, so nothing from an earlier room carries over, and merges by the
  // same rules as SetProperties. When this returns nothing, the failure has already been sent and
  // the caller just returns.
  json props = json::object();
  std::string why;
  if (net::MergeProperties(props, requested, &why)) return props;
  Fail(c, op, ErrorCode::InvalidProperties, why);
  return std::nullopt;
}

void RoomLogic::CreateRoom(Client& c, const json& body, double now) {
  std::optional<net::CreateRoomBody> request = ReadBody<net::CreateRoomBody>(c, body, now);
  if (!request) return;
  // All checks come before the first change, so a failed request leaves rooms_, roomOrder_ and the
  // client's membership as they were.
  if (c.room) return Fail(c, MessageKind::CreateRoom, ErrorCode::AlreadyInRoom, "Already in a room.");
  std::optional<std::string> name = net::CleanName(request->name);
  if (!name) return Fail(c, MessageKind::CreateRoom, ErrorCode::InvalidName, kBadName);
  if (rooms_.count(*name)) return Fail(c, MessageKind::CreateRoom, ErrorCode::RoomExists, "A room of that name exists.");
  if (rooms_.size() >= settings_.maxRooms) {
    return Fail(c, MessageKind::CreateRoom, ErrorCode::TooManyRooms, "The server has no room for more rooms.");
  }
  std::optional<json> props = StartingProperties(c, MessageKind::CreateRoom, request->props);
  if (!props) return;
  // A player count outside 2 to 6 is moved to the nearer end instead of refused: 1 becomes 2, 10
  // becomes 6.
  const int maxPlayers = std::clamp(request->maxPlayers, net::Limits::kMinPlayers, net::Limits::kMaxPlayers);
  auto room = std::make_unique<ServerRoom>(*name, maxPlayers, request->isOpen, request->isVisible);
  // Taken before the pointer moves into the map; the room itself stays where it is, so this
  // reference and the raw pointer in roomOrder_ hold until Vacate erases the room.
  ServerRoom& made = *room;
  rooms_.emplace(*name, std::move(room));
  roomOrder_.push_back(&made);
  stats_.rooms = rooms_.size();
  log_.Info(fmt::format("room \"{}\" for {} made by {}", made.name(), maxPlayers, c.nick));
  Enter(c, made, std::move(*props), true);
}

void RoomLogic::JoinRoom(Client& c, const json& body, double now) {
  std::optional<net::JoinRoomBody> request = ReadBody<net::JoinRoomBody>(c, body, now);
  if (!request) return;
  if (c.room) return Fail(c, MessageKind::JoinRoom, ErrorCode::AlreadyInRoom, "Already in a room.");
  std::optional<std::string> name = net::CleanName(request->name);
  if (!name) return Fail(c, MessageKind::JoinRoom, ErrorCode::InvalidName, kBadName);
  auto it = rooms_.find(*name);
  if (it == rooms_.end()) return Fail(c, MessageKind::JoinRoom, ErrorCode::RoomNotFound, "There is no such room.");
  ServerRoom& room = *it->second;
  // Visibility isn't checked: a hidden room is left out of JoinLobby's list and of random joins,
  // but can be joined by name.
  if (!room.isOpen()) return Fail(c, MessageKind::JoinRoom, ErrorCode::RoomClosed, "The room is closed.");
  if (room.full()) return Fail(c, MessageKind::JoinRoom, ErrorCode::RoomFull, "The room is full.");
  std::optional<json> props = StartingProperties(c, MessageKind::JoinRoom, request->props);
  if (!props) return;
  Enter(c, room, std::move(*props), false);
}

void RoomLogic::JoinRandomRoom(Client& c, const json& body, double now) {
  std::optional<net::PropsBody> request = ReadBody<net::PropsBody>(c, body, now);
  if (!request) return;
  if (c.room) return Fail(c, MessageKind::JoinRandomRoom, ErrorCode::AlreadyInRoom, "Already in a room.");
  std::optional<json> props = StartingProperties(c, MessageKind::JoinRandomRoom, request->props);
  if (!props) return;
  // The fullest open, visible room with a free place fills up first; the oldest among equals.
  ServerRoom* best = nullptr;
  for (ServerRoom* room : roomOrder_) {
    if (!room->isOpen() || !room->isVisible() || room->full()) continue;
    // Strictly greater keeps the earlier room on a tie: with 2, 3 and 3 players in order of age,
    // the second is chosen.
    if (!best || room->playerCount() > best->playerCount()) best = room;
  }
  if (!best) return Fail(c, MessageKind::JoinRandomRoom, ErrorCode::NoRandomRoom, "No open room has a free place.");
  Enter(c, *best, std::move(*props), false);
}

void RoomLogic::Enter(Client& c, ServerRoom& room, json props, bool created) {
  // A client is in the lobby or in a room, never both: JoinLobby refuses a client with a room, and
  // this takes a lobby client out on the way in.
  if (c.inLobby) {
    LeaveLobbyQuietly(c);
    Send(c.id, MessageKind::LobbyLeft, json::object());
  }
  // Callers have already checked that `c` has no room and that `room` has a place; nothing here
  // checks again. Room, actor and properties are set before the messages because the player list
  // below reads `c` through clients_ like the other members.
  c.room = &room;
  c.actor = room.Add(c.id);
  c.props = std::move(props);
  const net::PlayerInfo me{c.actor, c.nick, c.props};
  Send(room.Clients(c.id), MessageKind::PlayerEntered, net::PlayerBody{me}.Body());

  net::RoomJoinedBody joined;
  joined.created = created;
  joined.room = room.Info();
  joined.actor = c.actor;
  joined.master = room.masterActor();
  for (const RoomMember& m : room.members()) {
    const Client& member = clients_.at(m.client);
    joined.players.push_back({m.actor, member.nick, member.props});
  }
  for (const auto& [view, object] : room.objects()) joined.objects.push_back(object);
  Send(c.id, MessageKind::RoomJoined, joined.Body());
  LobbyChanged(room);
}

void RoomLogic::Vacate(Client& c) {
  if (!c.room) return;
  ServerRoom& room = *c.room;
  const int actor = c.actor;
  c.room = nullptr;
  c.actor = 0;
  c.props = json::object();
  // Removing the member first keeps the leaver out of `others`, and lets masterActor() below give
  // the new master.
  const bool masterSwitched = room.Remove(actor);
  const std::vector<ClientId> others = room.Clients();
  // The leaver's objects go with it.
  for (auto it = room.objects().begin(); it != room.objects().end();) {
    // The current owner counts, not the maker: an object handed to someone else stays, and one
    // received from another player goes.
    if (it->second.owner == actor) {
      Send(others, MessageKind::Destroyed, net::ViewBody{it->first}.Body());
      it = room.objects().erase(it);
    } else {
      ++it;
    }
  }
  Send(others, MessageKind::PlayerLeft, net::ActorBody{actor}.Body());
  if (masterSwitched) Send(others, MessageKind::MasterChanged, net::ActorBody{room.masterActor()}.Body());
  if (room.empty()) {
    // Recorded before the room is destroyed, since the lobby entry is built from it. The raw
    // pointer also has to leave roomOrder_, or the next random join would read a deleted room.
    LobbyChanged(room, true);
    log_.Info(fmt::format("room \"{}\" closed", room.name()));
    std::erase(roomOrder_, &room);
    const std::string name = room.name();
    rooms_.erase(name);  // `room` is gone from here on
    stats_.rooms = rooms_.size();
  } else {
    LobbyChanged(room);
  }
}

void RoomLogic::LeaveRoom(Client& c) {
  if (!c.room) return Fail(c, MessageKind::LeaveRoom, ErrorCode::NotInRoom, "Not in a room.");
  // Vacate tells only the others, so the leaver gets its own reply here. It isn't put back in the
  // lobby and must ask with JoinLobby.
  Vacate(c);
  Send(c.id, MessageKind::RoomLeft, json::object());
}

void RoomLogic::SetProperties(Client& c, const json& body, double now) {
  std::optional<net::PropsBody> request = ReadBody<net::PropsBody>(c, body, now);
  if (!request) return;
  if (!c.room) return Fail(c, MessageKind::SetProperties, ErrorCode::NotInRoom, "Not in a room.");
  std::string why;
  if (!net::MergeProperties(c.props, request->props, &why)) {
    return Fail(c, MessageKind::SetProperties, ErrorCode::InvalidProperties, why);
  }
  Send(c.room->Clients(), MessageKind::PropertiesChanged, net::ChangedBody{c.actor, request->props}.Body());
}

void RoomLogic::SetRoomOptions(Client& c, const json& body, double now) {
  std::optional<net::RoomOptionsBody> request = ReadBody<net::RoomOptionsBody>(c, body, now);
  if (!request) return;
  if (!c.room) return Fail(c, MessageKind::SetRoomOptions, ErrorCode::NotInRoom, "Not in a room.");
  ServerRoom& room = *c.room;
  if (room.masterActor() != c.actor) {
    return Fail(c, MessageKind::SetRoomOptions, ErrorCode::NotMaster, "Only the master client changes the room.");
  }
  // Either option may be left out and then keeps its value. The broadcast carries both as they now
  // stand: a request with only isOpen = false on a visible room sends false and true.
  if (request->isOpen) room.SetOpen(*request->isOpen);
  if (request->isVisible) room.SetVisible(*request->isVisible);
  net::RoomOptionsBody now_{room.isOpen(), room.isVisible()};
  Send(room.Clients(), MessageKind::RoomOptionsChanged, now_.Body());
  LobbyChanged(room);
}

// ---------------------------------------------------------------- networked objects

void RoomLogic::Instantiate(Client& c, const json& body, double now) {
  std::optional<net::ObjectBody> request = ReadBody<net::ObjectBody>(c, body, now);
  if (!request) return;
  net::ObjectInfo object = request->object;
  if (!c.room) return Fail(c, MessageKind::Instantiate, ErrorCode::NotInRoom, "Not in a room.", object.view);
  if (!settings_.templates.count(object.templateName)) {
    Fail(c, MessageKind::Instantiate, ErrorCode::TemplateNotAllowed, "That template cannot be made here.", object.view);
    return Refused(c, now, fmt::format("template \"{}\" is not on the list", object.templateName));
  }
  // A view id is the actor number times kViewsPerActor plus a sequence number from 1 up, so
  // players can pick ids themselves without clashing. With K for the constant, actor 3 may use 3K
  // + 1 to 4K - 1; 3K has sequence 0 and is refused.
  const uint32_t sequence = object.view % net::Limits::kViewsPerActor;
  auto& objects = c.room->objects();
  // The last test catches ids still in use, including those of objects this player made and has
  // since handed over.
  if (object.view / net::Limits::kViewsPerActor != static_cast<uint32_t>(c.actor) || sequence == 0 ||
      objects.count(object.view)) {
    Fail(c, MessageKind::Instantiate, ErrorCode::BadRequest, "That view id is not this player's to use.", object.view);
    return Refused(c, now, fmt::format("view id {} is not its own", object.view));
  }
  if (c.room->ObjectsOf(c.actor) >= net::Limits::kObjectsPerPlayer) {
    return Fail(c, MessageKind::Instantiate, ErrorCode::TooManyObjects, "Too many objects.", object.view);
  }
  // Set here, overwriting whatever owner the request carried, because the later ownership checks
  // read this field.
  object.owner = c.actor;
  objects[object.view] = object;
  Send(c.room->Clients(c.id), MessageKind::Instantiated, net::ObjectBody{object}.Body());
}

void RoomLogic::Destroy(Client& c, const json& body, double now) {
  std::optional<net::ViewBody> request = ReadBody<net::ViewBody>(c, body, now);
  if (!request) return;
  if (!c.room) return;  // crossed a leave on the way
  auto& objects = c.room->objects();
  auto it = objects.find(request->view);
  // An unknown view is ignored without an answer or abuse points, as when a destroy is repeated.
  if (it == objects.end()) return;
  if (it->second.owner != c.actor) {
    Fail(c, MessageKind::Destroy, ErrorCode::NotOwner, "Only the owner destroys an object.", request->view);
    return Refused(c, now, fmt::format("destroyed object {} of another player", request->view));
  }
  objects.erase(it);
  Send(c.room->Clients(c.id), MessageKind::Destroyed, net::ViewBody{request->view}.Body());
}

void RoomLogic::TransferOwnership(Client& c, const json& body, double now) {
  std::optional<net::OwnerBody> request = ReadBody<net::OwnerBody>(c, body, now);
  if (!request) return;
  if (!c.room) return;
  auto& objects = c.room->objects();
  auto it = objects.find(request->view);
  if (it == objects.end()) return;
  if (it->second.owner != c.actor) {
    Fail(c, MessageKind::TransferOwnership, ErrorCode::NotOwner, "Only the owner hands an object over.", request->view);
    return Refused(c, now, fmt::format("handed over object {} of another player", request->view));
  }
  // Without this an object could go to a number nobody in the room holds; no member could then
  // move or destroy it.
  if (!c.room->HasActor(request->actor)) {
    return Fail(c, MessageKind::TransferOwnership, ErrorCode::BadRequest, "No such player in the room.", request->view);
  }
  // The view id still carries the maker's number, so ownership must be read from this field and
  // not worked out from the id. From here on the object goes when the new owner leaves.
  it->second.owner = request->actor;
  Send(c.room->Clients(), MessageKind::OwnerChanged, net::OwnerBody{request->view, request->actor}.Body());
}

}  // namespace kerbside
