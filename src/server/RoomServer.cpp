#include "server/RoomServer.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "platform/net/wire/EnetLibrary.h"
#include "server/ServerLog.h"

namespace kerbside {
namespace {

// Latecomers beyond the client limit that can still be told the server is full.
constexpr size_t kSpareSlots = 16;
// A client's control messages are small; ENet refuses to reassemble anything larger.
constexpr size_t kMaxPacketBytes = 16 * 1024;
constexpr size_t kMaxWaitingBytes = 256 * 1024;
constexpr double kStatsLogInterval = 60.0;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ClientId IdOf(const ENetPeer* peer) { return static_cast<ClientId>(reinterpret_cast<uintptr_t>(peer->data)); }

}  // namespace

RoomServer::RoomServer(ServerOptions options, ServerLog& log)
    : options_(std::move(options)), log_(log), logic_(*this, options_.settings, log), startedAt_(SteadySeconds()) {}

RoomServer::~RoomServer() {
  if (host_) enet_host_destroy(host_);
}

double RoomServer::Now() const { return SteadySeconds() - startedAt_; }

bool RoomServer::Start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (host_) return fail("already started");
  if (!net::EnsureEnet()) return fail("ENet could not be initialised");
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.bind.c_str()) != 0) {
    return fail(fmt::format("\"{}\" is not an IPv4 address to bind", options_.bind));
  }
  address.port = options_.port;
  const size_t clients = std::min(options_.settings.maxClients, kMaxClients);
  host_ = enet_host_create(&address, clients + kSpareSlots, net::kChannelCount, 0, 0);
  if (!host_) return fail(fmt::format("cannot listen on {}:{}", options_.bind, options_.port));
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->maximumWaitingData = kMaxWaitingBytes;
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options_.port;
  log_.Info(fmt::format("listening on {}:{} for up to {} clients, {} templates allowed", options_.bind, port_, clients,
                        options_.settings.templates.size()));
  return true;
}

void RoomServer::ServiceOnce(uint32_t timeoutMs) {
  if (!host_) return;
  ENetEvent event;
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const ClientId id = nextClient_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = event.peer;
        logic_.OnConnect(id, Now());
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const ClientId id = IdOf(event.peer);
        logic_.OnPacket(id, event.channelID, std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                        Now());
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const ClientId id = IdOf(event.peer);
        event.peer->data = nullptr;
        if (id != 0) {
          peers_.erase(id);
          logic_.OnDisconnect(id);
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
    result = enet_host_check_events(host_, &event);
  }
  const double now = Now();
  logic_.Tick(now);
  enet_host_flush(host_);
  {
    std::lock_guard lock(statsMutex_);
    published_ = logic_.stats();
  }
  if (now - lastStatsLog_ >= kStatsLogInterval) {
    lastStatsLog_ = now;
    const ServerStats& s = logic_.stats();
    log_.Info(fmt::format("{} clients, {} rooms; received {}, relayed {}, dropped {}, malformed {}, refused {}, kicked {}",
                          s.clients, s.rooms, s.received, s.relayed, s.dropped, s.malformed, s.refused, s.kicked));
  }
}

void RoomServer::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) ServiceOnce(5);
  Shutdown();
}

void RoomServer::Shutdown() {
  if (!host_) return;
  for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, static_cast<uint32_t>(net::DisconnectCause::ServerShutdown));
  // Give the goodbyes a moment to arrive; whoever has not answered is dropped.
  const double deadline = Now() + 0.5;
  ENetEvent event;
  while (!peers_.empty() && Now() < deadline) {
    if (enet_host_service(host_, &event, 10) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        const ClientId id = IdOf(event.peer);
        peers_.erase(id);
        logic_.OnDisconnect(id);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      }
    }
  }
  const ServerStats& s = logic_.stats();
  log_.Info(fmt::format("stopped; received {}, relayed {}, dropped {}, malformed {}, refused {}, kicked {}", s.received,
                        s.relayed, s.dropped, s.malformed, s.refused, s.kicked));
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
}

ServerStats RoomServer::Stats() const {
  std::lock_guard lock(statsMutex_);
  return published_;
}

void RoomServer::Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes, bool reliable) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  for (ClientId id : to) {
    auto it = peers_.find(id);
    if (it != peers_.end()) enet_peer_send(it->second, channel, packet);
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomServer::Disconnect(ClientId client, net::DisconnectCause cause) {
  auto it = peers_.find(client);
  if (it != peers_.end()) enet_peer_disconnect(it->second, static_cast<uint32_t>(cause));
}

}  // namespace kerbside
