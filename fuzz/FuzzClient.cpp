// Fuzzes the client session with what a server (or anyone pretending to be one) might send:
// after its welcome, a run of packets, each a length byte, a channel bit and its bytes,
// with requests of the client's own mixed in.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/client/ClientSession.h"

using namespace kerbside;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClientSession session;
  session.BeginConnect();
  session.OnTransportConnected();
  session.OnPacket(net::EncodeControl(net::MessageKind::Welcome, net::WelcomeBody{"fuzz"}.Body()), net::kControlChannel);
  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t op = data[at++];
    const size_t length = std::min<size_t>(data[at++], size - at);
    switch (op & 7) {
      case 0: session.JoinRoom("Room"); break;
      case 1: session.CreateRoom("Room", {}); break;
      case 2: session.JoinLobby(); break;
      case 3: session.Instantiate("Crate", {0, 0, 0}, {0, 0, 0, 1}); break;
      case 4: session.LeaveRoom(true); break;
      default: break;
    }
    session.OnPacket(std::span<const uint8_t>(data + at, length), (op >> 3) & 1);
    at += length;
    session.TakeOutgoing();
    session.TakeEvents();
  }
  session.OnTransportDisconnected(net::DisconnectCause::ConnectionLost);
  session.TakeEvents();
  return 0;
}
