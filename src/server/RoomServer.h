#pragma once
// The room server on ENet: one host, served from one thread, carrying the room logic.
// Run() serves until a stop flag is raised, then tells every client the server is going
// and closes. Tests and the benchmark run one on a thread of their own, on port 0 (a free
// port the system picks, read back with port()).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/RoomLogic.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace kerbside {

struct ServerOptions {
  std::string bind = "0.0.0.0";
  uint16_t port = 7811;
  ServerSettings settings;
};

class RoomServer : private ServerOutbox {
 public:
  // ENet allows at most 4095 peers; a few beyond the client limit let the server tell
  // latecomers that it is full instead of leaving them unanswered.
  static constexpr size_t kMaxClients = 4000;

  RoomServer(ServerOptions options, ServerLog& log);
  ~RoomServer() override;
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds the address; false with the reason in `error` if it cannot.
  bool Start(std::string* error = nullptr);
  uint16_t port() const { return port_; }

  // Sends what is queued, waits up to `timeoutMs` for traffic, then handles all that
  // arrived; returns how many events it handled.
  int ServiceOnce(uint32_t timeoutMs);
  // Serves until `stop` is set, then shuts down.
  void Run(const std::atomic<bool>& stop);
  // Tells every client the server is going (ServerShutdown) and closes.
  void Shutdown();

  // A copy of the counters, safe to read from another thread.
  ServerStats Stats() const;

 private:
  void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override;
  void Disconnect(ClientId client, net::DisconnectCause cause) override;
  double Now() const;
  ENetPeer* PeerOf(ClientId id) const;
  void Forget(ClientId id);

  static constexpr int kSlotBits = 12;  // ENet has at most 4095 peers
  static constexpr ClientId kSlotMask = (1u << kSlotBits) - 1;

  ServerOptions options_;
  ServerLog& log_;
  RoomLogic logic_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  ClientId nextClient_ = 1;
  std::vector<ClientId> slots_;  // the client in each of ENet's peer slots, 0 for none
  size_t connected_ = 0;
  double startedAt_ = 0.0;
  double lastStatsLog_ = 0.0;
  mutable std::mutex statsMutex_;
  ServerStats published_;
};

}  // namespace kerbside
