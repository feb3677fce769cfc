// Fuzzes the room server's logic: the input is a script of events from four clients
// (connect, packet, disconnect, time passing), so packets land in every state a client can
// be in. The server must refuse what it cannot read and keep its rooms consistent.

#include <cstddef>
#include <cstdint>
#include <span>

#include "server/RoomLogic.h"
#include "server/ServerLog.h"

using namespace kerbside;

namespace {

class NullOutbox : public ServerOutbox {
 public:
  void Send(std::span<const ClientId>, uint8_t, std::span<const uint8_t>, bool) override {}
  void Disconnect(ClientId, net::DisconnectCause) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ServerLog log;
  NullOutbox outbox;
  ServerSettings settings;
  settings.templates = {"Hatchback", "Crate"};
  RoomLogic logic(outbox, settings, log);
  double now = 0.0;
  bool connected[4] = {false, false, false, false};
  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t op = data[at++];
    const ClientId client = 1 + (op & 3);
    switch ((op >> 2) & 3) {
      case 0:
        if (!connected[client - 1]) logic.OnConnect(client, now);
        connected[client - 1] = true;
        break;
      case 1: {
        const size_t length = std::min<size_t>(data[at++], size - at);
        const uint8_t channel = (op >> 4) & 1;
        if (connected[client - 1]) logic.OnPacket(client, channel, std::span<const uint8_t>(data + at, length), now);
        at += length;
        break;
      }
      case 2:
        if (connected[client - 1]) logic.OnDisconnect(client);
        connected[client - 1] = false;
        break;
      case 3:
        now += data[at++] / 20.0;
        logic.Tick(now);
        break;
    }
  }
  const ServerStats& stats = logic.stats();
  if (stats.rooms > settings.maxRooms || stats.clients > 4) __builtin_trap();
  return 0;
}
