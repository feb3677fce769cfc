/*
 * Sorts kind bytes by the side that may send them and turns the protocol's enums into text. The
 * sorting compares numeric ranges, so it depends on the order of the values in MessageKind. The
 * text functions switch over the enumerators without a default label and return a fallback after
 * the switch, because values cast from received numbers need not match one.
 */
#include "platform/net/wire/Protocol.h"

namespace kerbside::net {

// Takes the raw byte so that a packet can be tested before its kind is cast to the enum. A new
// client request has to be numbered between Hello and TransferOwnership, or this test must be
// extended; otherwise DecodeControl refuses it as unknown.
bool IsClientKind(uint8_t kind) {
  return (kind >= static_cast<uint8_t>(MessageKind::Hello) &&
          kind <= static_cast<uint8_t>(MessageKind::TransferOwnership)) ||
         kind == static_cast<uint8_t>(MessageKind::Transform);
}

// The same scheme for the server's kinds, from Welcome to OwnerChanged. Transform lies outside
// both ranges as far as these tests care and is added to each by name, so the two groups overlap
// in that one kind.
bool IsServerKind(uint8_t kind) {
  return (kind >= static_cast<uint8_t>(MessageKind::Welcome) &&
          kind <= static_cast<uint8_t>(MessageKind::OwnerChanged)) ||
         kind == static_cast<uint8_t>(MessageKind::Transform);
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
// With no default label, compilers can warn when a new kind is not listed here.
const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Hello: return "Hello";
    case MessageKind::SetNickName: return "SetNickName";
    case MessageKind::JoinLobby: return "JoinLobby";
    case MessageKind::LeaveLobby: return "LeaveLobby";
    case MessageKind::CreateRoom: return "CreateRoom";
    case MessageKind::JoinRoom: return "JoinRoom";
    case MessageKind::JoinRandomRoom: return "JoinRandomRoom";
    case MessageKind::LeaveRoom: return "LeaveRoom";
    case MessageKind::SetProperties: return "SetProperties";
    case MessageKind::SetRoomOptions: return "SetRoomOptions";
    case MessageKind::Instantiate: return "Instantiate";
    case MessageKind::Destroy: return "Destroy";
    case MessageKind::TransferOwnership: return "TransferOwnership";
    case MessageKind::Welcome: return "Welcome";
    case MessageKind::OperationFailed: return "OperationFailed";
    case MessageKind::LobbyJoined: return "LobbyJoined";
    case MessageKind::LobbyLeft: return "LobbyLeft";
    case MessageKind::RoomList: return "RoomList";
    case MessageKind::RoomJoined: return "RoomJoined";
    case MessageKind::RoomLeft: return "RoomLeft";
    case MessageKind::PlayerEntered: return "PlayerEntered";
    case MessageKind::PlayerLeft: return "PlayerLeft";
    case MessageKind::MasterChanged: return "MasterChanged";
    case MessageKind::PropertiesChanged: return "PropertiesChanged";
    case MessageKind::PlayerRenamed: return "PlayerRenamed";
    case MessageKind::RoomOptionsChanged: return "RoomOptionsChanged";
    case MessageKind::Instantiated: return "Instantiated";
    case MessageKind::Destroyed: return "Destroyed";
    case MessageKind::OwnerChanged: return "OwnerChanged";
    case MessageKind::Transform: return "Transform";
  }
  return "Unknown";
}

// Gives a full sentence fit to show a player, whereas CauseName gives the bare enumerator name.
std::string CauseText(DisconnectCause cause) {
  switch (cause) {
    // No cause and a disconnect the client asked for share one neutral text, so the two can be
    // told apart only by the value or by CauseName.
    case DisconnectCause::None:
    case DisconnectCause::ClientRequest: return "Disconnected.";
    case DisconnectCause::ConnectFailed: return "Could not reach the room server.";
    case DisconnectCause::ConnectionLost: return "Lost the connection to the room server.";
    case DisconnectCause::ServerShutdown: return "The room server has shut down.";
    case DisconnectCause::ServerFull: return "The room server is full. Try again later.";
    case DisconnectCause::VersionMismatch: return "This game version does not match the room server.";
    case DisconnectCause::InvalidName: return "That player name cannot be used.";
    case DisconnectCause::Abuse: return "Disconnected for sending too much.";
    case DisconnectCause::HelloTimeout: return "The room server closed an idle connection.";
    case DisconnectCause::InvalidAddress: return "The room server address is not valid.";
  }
  // An unlisted cause gets the same neutral sentence, so the player never sees an empty text or a
  // number.
  return "Disconnected.";
}

const char* CauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientRequest: return "ClientRequest";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ServerShutdown: return "ServerShutdown";
    case DisconnectCause::ServerFull: return "ServerFull";
    case DisconnectCause::VersionMismatch: return "VersionMismatch";
    case DisconnectCause::InvalidName: return "InvalidName";
    case DisconnectCause::Abuse: return "Abuse";
    case DisconnectCause::HelloTimeout: return "HelloTimeout";
    case DisconnectCause::InvalidAddress: return "InvalidAddress";
  }
  return "Unknown";
}

// The code may come straight from FailedBody::Read, which accepts 0 to 10000 without matching it
// to an enumerator. The fallback is therefore an ordinary result for a code this build does not
// know.
const char* ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "None";
    case ErrorCode::InvalidName: return "InvalidName";
    case ErrorCode::RoomExists: return "RoomExists";
    case ErrorCode::RoomNotFound: return "RoomNotFound";
    case ErrorCode::RoomFull: return "RoomFull";
    case ErrorCode::RoomClosed: return "RoomClosed";
    case ErrorCode::NoRandomRoom: return "NoRandomRoom";
    case ErrorCode::NotInRoom: return "NotInRoom";
    case ErrorCode::AlreadyInRoom: return "AlreadyInRoom";
    case ErrorCode::TooManyRooms: return "TooManyRooms";
    case ErrorCode::InvalidProperties: return "InvalidProperties";
    case ErrorCode::TemplateNotAllowed: return "TemplateNotAllowed";
    case ErrorCode::NotOwner: return "NotOwner";
    case ErrorCode::TooManyObjects: return "TooManyObjects";
    case ErrorCode::BadRequest: return "BadRequest";
    case ErrorCode::NotMaster: return "NotMaster";
    case ErrorCode::NotConnected: return "NotConnected";
  }
  return "Unknown";
}

}  // namespace kerbside::net
