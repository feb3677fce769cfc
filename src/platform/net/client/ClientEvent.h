#pragma once
// What a room client reports, one event per thing that happened, in order. The room
// service turns them into its notices; tests and tools read them directly.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/client/NetPlayer.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/TransformRecord.h"

namespace kerbside {

namespace netevent {

struct Connected {};
struct Disconnected {
  net::DisconnectCause cause = net::DisconnectCause::None;
};
struct JoinedLobby {};
struct LeftLobby {};
struct RoomListUpdate {
  std::vector<net::RoomInfo> rooms;  // the changed records only
};
struct CreatedRoom {};
struct JoinedRoom {};
struct LeftRoom {};
// A refused request; `op` is the request's MessageKind.
struct OperationFailed {
  net::MessageKind op = net::MessageKind::Hello;
  net::ErrorCode code = net::ErrorCode::None;
  std::string message;
};
struct PlayerEntered {
  NetPlayer player;
};
struct PlayerLeft {
  NetPlayer player;
};
struct MasterSwitched {
  NetPlayer newMaster;
};
struct PropertiesUpdated {
  NetPlayer player;
  nlohmann::json changed;
};
// A networked object to create here (another player's, or a room's earlier one).
struct ObjectInstantiated {
  net::ObjectInfo object;
};
// A networked object to remove here (its owner destroyed it or left, the server refused
// it, or this client left the room).
struct ObjectDestroyed {
  uint32_t view = 0;
};
struct OwnerChanged {
  uint32_t view = 0;
  int owner = 0;
};
struct TransformReceived {
  net::TransformRecord record;
};

}  // namespace netevent

using ClientEvent =
    std::variant<netevent::Connected, netevent::Disconnected, netevent::JoinedLobby, netevent::LeftLobby,
                 netevent::RoomListUpdate, netevent::CreatedRoom, netevent::JoinedRoom, netevent::LeftRoom,
                 netevent::OperationFailed, netevent::PlayerEntered, netevent::PlayerLeft, netevent::MasterSwitched,
                 netevent::PropertiesUpdated, netevent::ObjectInstantiated, netevent::ObjectDestroyed,
                 netevent::OwnerChanged, netevent::TransformReceived>;

}  // namespace kerbside
