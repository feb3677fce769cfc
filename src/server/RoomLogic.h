#pragma once
// What the room server does with what its clients send, apart from the transport: clients
// introduce themselves, browse the lobby, create, join and leave rooms, share player
// properties, make, move, hand over and destroy networked objects. The transport (RoomServer
// on ENet, a fuzzer, a test) reports connections and packets and carries the replies.
//
// Nothing a client sends is trusted: every packet is length- and version-checked and read
// field by field; names are trimmed and held to 1-24 printable characters; room sizes to
// 2-6; properties to their limits; only whitelisted templates are made; only an object's
// owner moves, hands over or destroys it. Each client has a message budget: excess is
// dropped and counted, and a client whose dropped, malformed or refused messages keep
// piling up is disconnected.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/Messages.h"
#include "server/ClientBudget.h"
#include "server/ServerRoom.h"

namespace kerbside {

class ServerLog;

struct ServerSettings {
  std::string name = "kerbside-rooms";
  size_t maxClients = 4000;
  size_t maxRooms = 4096;
  // The networked templates clients may make.
  std::set<std::string, std::less<>> templates;
  BudgetSettings budget;
  double helloTimeout = 10.0;         // seconds a new connection has to introduce itself
  double lobbyUpdateInterval = 0.1;   // seconds between room-list updates to the lobby
};

struct ServerStats {
  uint64_t connections = 0;
  uint64_t received = 0;  // packets
  uint64_t sent = 0;      // packets, one per receiving client
  uint64_t relayed = 0;   // transform records passed on, one per receiving client
  uint64_t dropped = 0;   // over a client's rate
  uint64_t malformed = 0;
  uint64_t refused = 0;   // not allowed: another's object, a template off the list, ...
  uint64_t kicked = 0;    // disconnected for abuse
  size_t clients = 0;
  size_t rooms = 0;
};

// Where the logic's replies go.
class ServerOutbox {
 public:
  virtual ~ServerOutbox() = default;
  virtual void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes, bool reliable) = 0;
  // Ends a connection; the transport reports OnDisconnect once it is gone.
  virtual void Disconnect(ClientId client, net::DisconnectCause cause) = 0;
};

class RoomLogic {
 public:
  RoomLogic(ServerOutbox& outbox, ServerSettings settings, ServerLog& log);
  ~RoomLogic();

  // `now` is in seconds on a steady clock.
  void OnConnect(ClientId client, double now);
  void OnPacket(ClientId client, uint8_t channel, std::span<const uint8_t> packet, double now);
  void OnDisconnect(ClientId client);
  // Timeouts and the lobby's batched updates.
  void Tick(double now);

  const ServerStats& stats() const { return stats_; }
  const ServerSettings& settings() const { return settings_; }
  const ServerRoom* FindRoom(std::string_view name) const;

 private:
  struct Client {
    ClientId id = 0;
    std::string nick;
    bool welcomed = false;
    bool closing = false;  // disconnect asked for; its packets are ignored
    double connectedAt = 0.0;
    bool inLobby = false;
    ServerRoom* room = nullptr;
    int actor = 0;
    nlohmann::json props = nlohmann::json::object();
    ClientBudget budget;
    uint64_t dropped = 0;
    uint64_t malformed = 0;
    uint64_t refused = 0;
  };

  void OnControl(Client& c, const net::ControlMessage& message, double now);
  void OnTransform(Client& c, std::span<const uint8_t> packet, double now);
  void Hello(Client& c, const nlohmann::json& body, double now);
  void SetNickName(Client& c, const nlohmann::json& body, double now);
  void JoinLobby(Client& c);
  void LeaveLobby(Client& c);
  void CreateRoom(Client& c, const nlohmann::json& body, double now);
  void JoinRoom(Client& c, const nlohmann::json& body, double now);
  void JoinRandomRoom(Client& c, const nlohmann::json& body, double now);
  void LeaveRoom(Client& c);
  void SetProperties(Client& c, const nlohmann::json& body, double now);
  void SetRoomOptions(Client& c, const nlohmann::json& body, double now);
  void Instantiate(Client& c, const nlohmann::json& body, double now);
  void Destroy(Client& c, const nlohmann::json& body, double now);
  void TransferOwnership(Client& c, const nlohmann::json& body, double now);

  // A request's body of type B, or nothing after counting it as malformed.
  template <class B>
  std::optional<B> ReadBody(Client& c, const nlohmann::json& body, double now) {
    std::string why;
    std::optional<B> read = B::Read(body, &why);
    if (!read) Malformed(c, now, why);
    return read;
  }
  // The properties a player brings into a room, or nothing after refusing the request `op`.
  std::optional<nlohmann::json> StartingProperties(Client& c, net::MessageKind op, const nlohmann::json& requested);
  // Puts `c` into `room` and tells everyone there.
  void Enter(Client& c, ServerRoom& room, nlohmann::json props, bool created);
  // Takes `c` out of its room: its objects go, the others hear of it, an empty room closes.
  void Vacate(Client& c);
  void LeaveLobbyQuietly(Client& c);

  void Send(ClientId to, net::MessageKind kind, const nlohmann::json& body);
  void Send(std::span<const ClientId> to, net::MessageKind kind, const nlohmann::json& body);
  void Fail(Client& c, net::MessageKind op, net::ErrorCode code, const std::string& message, uint32_t view = 0);
  void Malformed(Client& c, double now, const std::string& why);
  void Refused(Client& c, double now, const std::string& why);
  void Strike(Client& c, double now, double points = 1.0);
  void Kick(Client& c, net::DisconnectCause cause);
  void LobbyChanged(const ServerRoom& room, bool removed = false);
  void FlushLobby(double now);

  ServerOutbox& outbox_;
  ServerSettings settings_;
  ServerLog& log_;
  ServerStats stats_;
  std::unordered_map<ClientId, Client> clients_;
  size_t closing_ = 0;  // clients told to go that have not gone yet
  std::map<std::string, std::unique_ptr<ServerRoom>, std::less<>> rooms_;
  std::vector<ServerRoom*> roomOrder_;  // oldest first, for random joins
  std::set<ClientId> lobby_;
  std::map<std::string, net::RoomInfo> lobbyChanges_;
  std::vector<ClientId> recipients_;  // reused for every relayed transform
  double lastLobbyFlush_ = 0.0;
  double lastTimeoutCheck_ = 0.0;
};

}  // namespace kerbside
