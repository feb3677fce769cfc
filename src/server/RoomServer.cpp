#include "server/RoomServer.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/wire/EnetLibrary.h"
#include "server/ServerLog.h"

namespace kerbside {
namespace {

// Latecomers beyond the client limit that can still be told the server is full.
constexpr size_t kSpareSlots = 16;
// A client's control messages are small; ENet refuses to reassemble anything larger.
constexpr size_t kMaxPacketBytes = 16 * 1024;
constexpr size_t kMaxWaitingBytes = 256 * 1024;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
constexpr double kStatsLogInterval = 60.0;
constexpr double kPassSeconds = 0.001;
constexpr int kBusyPassEvents = 64;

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
  slots_.assign(host_->peerCount, 0);
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->maximumWaitingData = kMaxWaitingBytes;
  // Room for bursts while a service pass runs (the system caps it at net.core.rmem_max).
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : options_.port;
  log_.Info(fmt::format("listening on {}:{} for up to {} clients, {} templates allowed", options_.bind, port_, clients,
                        options_.settings.templates.size()));
  return true;
}

int RoomServer::ServiceOnce(uint32_t timeoutMs) {
  if (!host_) return 0;
  ENetEvent event;
  int handled = 0;
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    ++handled;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // The id carries the peer's slot, so a reply finds its peer at once, and a count of
        // connections above it, so an id is never reused for a later client.
        const size_t slot = static_cast<size_t>(event.peer - host_->peers);
        if (nextClient_ >= (1u << (32 - kSlotBits))) nextClient_ = 1;  // never 0: 0 is no client
        const ClientId id = (nextClient_++ << kSlotBits) | static_cast<ClientId>(slot);
        event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        slots_[slot] = id;
        ++connected_;
        // Transform updates are small, steady and newest-wins: ENet's congestion throttle
        // would drop them whenever round trips wobble, so it never slows down here (both
        // ends take this setting). How much a client may send is the budget's business.
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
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
          Forget(id);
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
  return handled;
}

void RoomServer::Run(const std::atomic<bool>& stop) {
  // Every pass walks all of ENet's peers twice to send; under load (a busy pass), passes are
  // spaced at least kPassSeconds apart so that each carries many packets instead of a few.
  // What is queued goes out at the start of the next pass, which also waits for traffic.
  while (!stop.load(std::memory_order_relaxed)) {
    const double started = Now();
    if (ServiceOnce(5) < kBusyPassEvents) continue;
    const double rest = kPassSeconds - (Now() - started);
    if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
  }
  Shutdown();
}

void RoomServer::Shutdown() {
  if (!host_) return;
  for (size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot] != 0) enet_peer_disconnect(&host_->peers[slot], static_cast<uint32_t>(net::DisconnectCause::ServerShutdown));
  }
  // Give the goodbyes a moment to arrive; whoever has not answered is dropped.
  const double deadline = Now() + 0.5;
  ENetEvent event;
  while (connected_ > 0 && Now() < deadline) {
    if (enet_host_service(host_, &event, 10) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        const ClientId id = IdOf(event.peer);
        event.peer->data = nullptr;
        if (id != 0) {
          Forget(id);
          logic_.OnDisconnect(id);
        }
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
  slots_.clear();
  connected_ = 0;
}

ServerStats RoomServer::Stats() const {
  std::lock_guard lock(statsMutex_);
  return published_;
}

void RoomServer::Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes, bool reliable) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  for (ClientId id : to) {
    if (ENetPeer* peer = PeerOf(id)) enet_peer_send(peer, channel, packet);
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RoomServer::Disconnect(ClientId client, net::DisconnectCause cause) {
  if (ENetPeer* peer = PeerOf(client)) enet_peer_disconnect(peer, static_cast<uint32_t>(cause));
}

ENetPeer* RoomServer::PeerOf(ClientId id) const {
  const size_t slot = id & kSlotMask;
  return slot < slots_.size() && slots_[slot] == id ? &host_->peers[slot] : nullptr;
}

void RoomServer::Forget(ClientId id) {
  const size_t slot = id & kSlotMask;
  if (slot < slots_.size() && slots_[slot] == id) {
    slots_[slot] = 0;
    --connected_;
  }
}

}  // namespace kerbside
