#pragma once
// The bodies of the control messages, typed. Each has Body() for sending and Read() for
// receiving; Read() returns nothing, with the reason in `error`, for a body that lacks a
// field, has one of the wrong type or out of range. Several kinds share one body shape.
//
//   Hello, SetNickName          NickBody          {nick}
//   JoinLobby, LeaveLobby, LobbyJoined, LobbyLeft, RoomLeft   (empty map)
//   CreateRoom                  CreateRoomBody    {name, max, open, visible, props}
//   JoinRoom                    JoinRoomBody      {name, props}
//   JoinRandomRoom, SetProperties   PropsBody     {props}
//   LeaveRoom                   LeaveRoomBody     {inactive}
//   SetRoomOptions              RoomOptionsBody   {open?, visible?}
//   RoomOptionsChanged          RoomOptionsBody   {open, visible}
//   Instantiate, Instantiated   ObjectBody        {view, owner, template, pos, rot}
//   Destroy, Destroyed          ViewBody          {view}
//   TransferOwnership, OwnerChanged   OwnerBody   {view, actor}
//   Welcome                     WelcomeBody       {server}
//   OperationFailed             FailedBody        {op, code, msg, view}
//   RoomList                    RoomListBody      {rooms: [{name, open, visible, removed, count, max}]}
//   RoomJoined                  RoomJoinedBody    {created, room, actor, master, players, objects}
//   PlayerEntered               PlayerBody        {actor, nick, props}
//   PlayerLeft, MasterChanged   ActorBody         {actor}
//   PropertiesChanged           ChangedBody       {actor, changed}
//   PlayerRenamed               RenamedBody       {actor, nick}

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/wire/Protocol.h"

namespace kerbside::net {

using nlohmann::json;

// Most of a name a message may carry before it is cleaned (NameRules): room for spaces.
inline constexpr size_t kRawNameBytes = 128;
inline constexpr int kMaxActor = 1 << 20;
// At most this many rooms in one room-list message and players or objects in a snapshot.
inline constexpr size_t kMaxListedRooms = 8192;
inline constexpr size_t kMaxSnapshotObjects = 512;

struct RoomInfo {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  bool removedFromList = false;
  int playerCount = 0;
  int maxPlayers = 0;

  json ToJson() const;
  static std::optional<RoomInfo> From(const json& value, std::string* error = nullptr);
  bool operator==(const RoomInfo&) const = default;
};

struct PlayerInfo {
  int actor = 0;
  std::string nick;
  json props = json::object();

  json ToJson() const;
  static std::optional<PlayerInfo> From(const json& value, std::string* error = nullptr);
};

struct ObjectInfo {
  uint32_t view = 0;
  int owner = 0;
  std::string templateName;
  std::array<float, 3> position{0.0f, 0.0f, 0.0f};
  std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};

  json ToJson() const;
  static std::optional<ObjectInfo> From(const json& value, std::string* error = nullptr);
};

struct NickBody {
  std::string nick;
  json Body() const;
  static std::optional<NickBody> Read(const json& body, std::string* error = nullptr);
};

struct CreateRoomBody {
  std::string name;
  int maxPlayers = Limits::kMaxPlayers;
  bool isOpen = true;
  bool isVisible = true;
  json props = json::object();
  json Body() const;
  static std::optional<CreateRoomBody> Read(const json& body, std::string* error = nullptr);
};

struct JoinRoomBody {
  std::string name;
  json props = json::object();
  json Body() const;
  static std::optional<JoinRoomBody> Read(const json& body, std::string* error = nullptr);
};

struct PropsBody {
  json props = json::object();
  json Body() const;
  static std::optional<PropsBody> Read(const json& body, std::string* error = nullptr);
};

struct LeaveRoomBody {
  bool becomeInactive = false;
  json Body() const;
  static std::optional<LeaveRoomBody> Read(const json& body, std::string* error = nullptr);
};

struct RoomOptionsBody {
  std::optional<bool> isOpen;
  std::optional<bool> isVisible;
  json Body() const;
  static std::optional<RoomOptionsBody> Read(const json& body, std::string* error = nullptr);
};

struct ObjectBody {
  ObjectInfo object;
  json Body() const { return object.ToJson(); }
  static std::optional<ObjectBody> Read(const json& body, std::string* error = nullptr);
};

struct ViewBody {
  uint32_t view = 0;
  json Body() const;
  static std::optional<ViewBody> Read(const json& body, std::string* error = nullptr);
};

struct OwnerBody {
  uint32_t view = 0;
  int actor = 0;
  json Body() const;
  static std::optional<OwnerBody> Read(const json& body, std::string* error = nullptr);
};

struct WelcomeBody {
  std::string server;
  json Body() const;
  static std::optional<WelcomeBody> Read(const json& body, std::string* error = nullptr);
};

struct FailedBody {
  uint8_t op = 0;  // the MessageKind of the refused request
  ErrorCode code = ErrorCode::None;
  std::string message;
  uint32_t view = 0;  // the refused object of an Instantiate, else 0
  json Body() const;
  static std::optional<FailedBody> Read(const json& body, std::string* error = nullptr);
};

struct RoomListBody {
  std::vector<RoomInfo> rooms;
  json Body() const;
  static std::optional<RoomListBody> Read(const json& body, std::string* error = nullptr);
};

struct RoomJoinedBody {
  bool created = false;
  RoomInfo room;
  int actor = 0;
  int master = 0;
  std::vector<PlayerInfo> players;
  std::vector<ObjectInfo> objects;
  json Body() const;
  static std::optional<RoomJoinedBody> Read(const json& body, std::string* error = nullptr);
};

struct PlayerBody {
  PlayerInfo player;
  json Body() const { return player.ToJson(); }
  static std::optional<PlayerBody> Read(const json& body, std::string* error = nullptr);
};

struct ActorBody {
  int actor = 0;
  json Body() const;
  static std::optional<ActorBody> Read(const json& body, std::string* error = nullptr);
};

struct ChangedBody {
  int actor = 0;
  json changed = json::object();
  json Body() const;
  static std::optional<ChangedBody> Read(const json& body, std::string* error = nullptr);
};

struct RenamedBody {
  int actor = 0;
  std::string nick;
  json Body() const;
  static std::optional<RenamedBody> Read(const json& body, std::string* error = nullptr);
};

}  // namespace kerbside::net
