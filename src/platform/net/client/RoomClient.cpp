/*
 * Carries a ClientSession over one ENet peer, from resolving the address to reporting why the
 * connection ended. Connect and Disconnect only start things; Pump moves them on, feeding ENet's
 * events to the session and applying the time limits, so it has to be called regularly. A null
 * peer_ means no connection, a peer without transportUp_ one still being made, and a leavingCause_
 * other than None one that is closing.
 */
#include "platform/net/client/RoomClient.h"

#include <enet/enet.h>

#include <chrono>

#include "platform/net/wire/EnetLibrary.h"

namespace kerbside {

using net::DisconnectCause;

namespace {

// A disconnect this client asked for is given up on (and the connection dropped) after this.
constexpr uint32_t kDisconnectGraceMs = 1000;

uint32_t NowMs() {
  using namespace std::chrono;
  // The count wraps after about 49.7 days, so times are compared only by unsigned difference: from
  // 4294967290 to 10 is 16 ms.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DisconnectCause CauseFromServer(uint32_t data, bool wasUp) {
  // The number comes from the other side, so it is cast only if it lies within the enum's range;
  // otherwise the cause follows from whether the connection had been up.
  if (data >= static_cast<uint32_t>(DisconnectCause::ClientRequest) &&
      data <= static_cast<uint32_t>(DisconnectCause::InvalidAddress)) {
    return static_cast<DisconnectCause>(data);
  }
  return wasUp ? DisconnectCause::ConnectionLost : DisconnectCause::ConnectFailed;
}

}  // namespace

RoomClient::RoomClient() = default;

RoomClient::~RoomClient() {
  if (peer_) {
    if (transportUp_) {
      SendQueued();
      enet_peer_disconnect_now(peer_, static_cast<uint32_t>(DisconnectCause::ClientRequest));
    } else {
      enet_peer_reset(peer_);
    }
  }
  // The host goes last because its peers live in memory it owns.
  if (host_) enet_host_destroy(host_);
}

bool RoomClient::Connect(std::string_view address) {
  std::optional<net::ServerAddress> parsed = net::ParseServerAddress(address);
  if (!parsed) {
    if (!session_.BeginConnect()) return false;
    // The session already counts as connecting, so the failure waits for the next Pump and a
    // second Connect is refused until then.
    pendingInvalidAddress_ = true;
    return true;
  }
  return Connect(*parsed);
}

bool RoomClient::Connect(const net::ServerAddress& address) {
  if (!session_.BeginConnect()) return false;
  ENetAddress target{};
  if (!net::EnsureEnet() || enet_address_set_host(&target, address.host.c_str()) != 0) {
    pendingInvalidAddress_ = true;
    return true;
  }
  target.port = address.port;
  // The host is kept for later connections. It has a single peer slot, so the old peer must be
  // reset or disconnected before a new connect can succeed.
  if (!host_) host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
  peer_ = host_ ? enet_host_connect(host_, &target, net::kChannelCount, 0) : nullptr;
  if (!peer_) {
    session_.OnTransportDisconnected(DisconnectCause::ConnectFailed);
    return true;
  }
  // An established connection that hears nothing for 3 to 8 s counts as lost.
  enet_peer_timeout(peer_, 0, 3000, 8000);
  transportUp_ = false;
  leavingCause_ = DisconnectCause::None;
  connectStartedMs_ = NowMs();
  return true;
}

void RoomClient::Disconnect(DisconnectCause cause) {
  if (session_.state() == ClientState::Disconnected) return;
  if (!peer_ || !transportUp_) {
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
    // Cleared so that the next Pump does not report a second disconnect for the same attempt.
    pendingInvalidAddress_ = false;
    session_.OnTransportDisconnected(cause);
    return;
  }
  // A repeated call keeps the first cause and does not restart the grace period.
  if (leavingCause_ != DisconnectCause::None) return;
  // Must come before enet_peer_disconnect_later, after which ENet accepts no more packets for this
  // peer.
  SendQueued();
  session_.BeginDisconnect();
  enet_peer_disconnect_later(peer_, static_cast<uint32_t>(cause));
  leavingCause_ = cause;
  disconnectStartedMs_ = NowMs();
  enet_host_flush(host_);
}

// Only forgets the peer; ENet must already have disconnected it, or the caller reset it. The cause
// is passed by value, so Pump can hand in leavingCause_ although it is cleared here.
void RoomClient::Close(DisconnectCause cause) {
  peer_ = nullptr;
  transportUp_ = false;
  leavingCause_ = DisconnectCause::None;
  session_.OnTransportDisconnected(cause);
}

void RoomClient::SendQueued() {
  // The queue is emptied even without a connection, so packets queued meanwhile are discarded and
  // do not go out on a later one.
  std::vector<OutgoingPacket> outgoing = session_.TakeOutgoing();
  if (!peer_ || !transportUp_) return;
  for (const OutgoingPacket& out : outgoing) {
    ENetPacket* packet =
        enet_packet_create(out.bytes.data(), out.bytes.size(), out.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    if (packet && enet_peer_send(peer_, out.channel, packet) != 0) enet_packet_destroy(packet);
  }
}

void RoomClient::Flush() {
  SendQueued();
  if (host_) enet_host_flush(host_);
}

std::vector<ClientEvent> RoomClient::Pump() {
  if (pendingInvalidAddress_) {
    pendingInvalidAddress_ = false;
    session_.OnTransportDisconnected(DisconnectCause::InvalidAddress);
    return session_.TakeEvents();
  }
  SendQueued();
  ENetEvent event;
  // Testing peer_ on each round ends the loop once Close has cleared it.
  while (host_ && peer_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        transportUp_ = true;
        session_.OnTransportConnected();
        SendQueued();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        session_.OnPacket(std::span<const uint8_t>(event.packet->data, event.packet->dataLength), event.channelID);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        const DisconnectCause cause =
            leavingCause_ != DisconnectCause::None ? leavingCause_ : CauseFromServer(event.data, transportUp_);
        Close(cause);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  const uint32_t now = NowMs();
  if (peer_ && !transportUp_ && now - connectStartedMs_ > connectTimeoutMs_) {
    enet_peer_reset(peer_);
    Close(DisconnectCause::ConnectFailed);
  } else if (peer_ && leavingCause_ != DisconnectCause::None && now - disconnectStartedMs_ > kDisconnectGraceMs) {
    enet_peer_reset(peer_);
    Close(leavingCause_);
  }
  SendQueued();
  if (host_) enet_host_flush(host_);
  return session_.TakeEvents();
}

uint32_t RoomClient::roundTripTime() const { return peer_ && transportUp_ ? peer_->roundTripTime : 0; }

}  // namespace kerbside
