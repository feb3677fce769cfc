#pragma once
// A room client on ENet: one connection to a room server carrying a ClientSession. Pump()
// sends what the session queued, takes what arrived and returns the session's events; it
// never blocks. The room service runs one inside the game; tests and tools run their own.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/net/client/ClientSession.h"
#include "platform/net/wire/ServerAddress.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace kerbside {

class RoomClient {
 public:
  RoomClient();
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  ClientSession& session() { return session_; }
  const ClientSession& session() const { return session_; }

  // Starts connecting. False when a connection is already up or under way; an address that
  // cannot be resolved is reported by the next Pump as a disconnect (InvalidAddress).
  bool Connect(const net::ServerAddress& address);
  bool Connect(std::string_view address);
  // Ends the connection once what was queued has gone out; the disconnect is reported by a
  // later Pump. Before the connection is up it ends at once.
  void Disconnect(net::DisconnectCause cause = net::DisconnectCause::ClientRequest);

  std::vector<ClientEvent> Pump();
  // Sends what the session queued now, without waiting for the next Pump.
  void Flush();

  // How long a connection attempt may take before it counts as failed.
  void SetConnectTimeout(uint32_t milliseconds) { connectTimeoutMs_ = milliseconds; }
  // Round-trip time of the connection in ms, 0 when not connected.
  uint32_t roundTripTime() const;

 private:
  void SendQueued();
  void Close(net::DisconnectCause cause);

  ClientSession session_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool transportUp_ = false;
  uint32_t connectTimeoutMs_ = 5000;
  uint32_t connectStartedMs_ = 0;
  uint32_t disconnectStartedMs_ = 0;
  net::DisconnectCause leavingCause_ = net::DisconnectCause::None;
  bool pendingInvalidAddress_ = false;
};

}  // namespace kerbside
