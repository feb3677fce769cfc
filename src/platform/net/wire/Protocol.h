#pragma once
// The room protocol shared by the room server and its clients: the version, the two ENet
// channels, the message kinds, the limits the server enforces, the failure codes of
// refused requests and the causes a connection ends with.
//
// Every packet starts with two bytes: the protocol version and the message kind. Control
// messages follow with one MessagePack map (ControlMessage.h); a transform update follows
// with a fixed binary record (TransformRecord.h).

#include <cstddef>
#include <cstdint>
#include <string>

namespace kerbside::net {

inline constexpr uint8_t kProtocolVersion = 1;

// Control messages travel reliably on channel 0; transform updates unreliably (newest
// wins) on channel 1.
inline constexpr uint8_t kControlChannel = 0;
inline constexpr uint8_t kTransformChannel = 1;
inline constexpr uint8_t kChannelCount = 2;

enum class MessageKind : uint8_t {
  // client to server
  Hello = 1,
  SetNickName = 2,
  JoinLobby = 3,
  LeaveLobby = 4,
  CreateRoom = 5,
  JoinRoom = 6,
  JoinRandomRoom = 7,
  LeaveRoom = 8,
  SetProperties = 9,
  SetRoomOptions = 10,
  Instantiate = 11,
  Destroy = 12,
  TransferOwnership = 13,
  // server to client
  Welcome = 64,
  OperationFailed = 65,
  LobbyJoined = 66,
  LobbyLeft = 67,
  RoomList = 68,
  RoomJoined = 69,
  RoomLeft = 70,
  PlayerEntered = 71,
  PlayerLeft = 72,
  MasterChanged = 73,
  PropertiesChanged = 74,
  PlayerRenamed = 75,
  RoomOptionsChanged = 76,
  Instantiated = 77,
  Destroyed = 78,
  OwnerChanged = 79,
  // both ways: a transform update of one networked object
  Transform = 128,
};

// True for the kinds a client may send.
bool IsClientKind(uint8_t kind);
// True for the kinds the server sends.
bool IsServerKind(uint8_t kind);
const char* KindName(MessageKind kind);

// What the server enforces.
struct Limits {
  static constexpr size_t kNameCharacters = 24;          // nicknames and room names, after trimming
  static constexpr size_t kClientControlBytes = 2048;    // one control message from a client
  static constexpr size_t kServerControlBytes = 1 << 20;  // one control message from the server
  static constexpr size_t kPropertyKeys = 16;
  static constexpr size_t kPropertyKeyBytes = 32;
  static constexpr size_t kPropertyStringBytes = 64;
  static constexpr size_t kPropertyBytes = 512;  // a player's properties, encoded
  static constexpr int kMinPlayers = 2;
  static constexpr int kMaxPlayers = 6;
  static constexpr size_t kTemplateBytes = 64;
  static constexpr uint32_t kViewsPerActor = 1000;  // view ids actor * 1000 + 1 ... + 999
  static constexpr size_t kObjectsPerPlayer = 16;
  static constexpr float kMaxCoordinate = 100000.0f;
  static constexpr float kMaxSpeed = 1000.0f;  // m/s in a transform record
  static constexpr size_t kMessageTextBytes = 200;
};

// Why a request was refused (OperationFailed's code).
enum class ErrorCode : int {
  None = 0,
  InvalidName = 1,
  RoomExists = 2,
  RoomNotFound = 3,
  RoomFull = 4,
  RoomClosed = 5,
  NoRandomRoom = 6,
  NotInRoom = 7,
  AlreadyInRoom = 8,
  TooManyRooms = 9,
  InvalidProperties = 10,
  TemplateNotAllowed = 11,
  NotOwner = 12,
  TooManyObjects = 13,
  BadRequest = 14,
  NotMaster = 15,
  NotConnected = 16,  // refused by the client itself: no connection to send it on
};

// Why a connection ended; the server sends it as the ENet disconnect data.
enum class DisconnectCause : uint32_t {
  None = 0,
  ClientRequest = 1,    // this client disconnected
  ConnectFailed = 2,    // the server could not be reached
  ConnectionLost = 3,   // the server stopped answering
  ServerShutdown = 4,
  ServerFull = 5,
  VersionMismatch = 6,
  InvalidName = 7,
  Abuse = 8,            // too many refused or excess messages
  HelloTimeout = 9,     // connected but never introduced itself
  InvalidAddress = 10,  // the server address could not be read or resolved
};

// A short text for a player: "The room server is full." and so on.
std::string CauseText(DisconnectCause cause);
const char* CauseName(DisconnectCause cause);
const char* ErrorName(ErrorCode code);

}  // namespace kerbside::net
