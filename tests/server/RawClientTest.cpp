// The room server on a loopback port against a raw ENet client that misbehaves: oversized
// and malformed packets, updates of another player's object, floods, bytes that are not
// even ENet. The server drops and counts them, disconnects the flooder, and keeps serving
// the players who behave.

#include <enet/enet.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/EnetLibrary.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/TransformRecord.h"
#include "support/RoomTestKit.h"

namespace kerbside {
namespace {

using net::MessageKind;
using nlohmann::json;

// An ENet peer that sends whatever the test gives it.
class RawClient {
 public:
  // Opens a host with one outgoing peer, four channels and no bandwidth limits. enet_host_connect
  // only starts the handshake, so Poll services the host until the connect event arrives; on a
  // timeout connected() simply stays false and the test has to check it.
  explicit RawClient(uint16_t port) {
    net::EnsureEnet();
    host_ = enet_host_create(nullptr, 1, 4, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 4, 0);
    connected_ = Poll([this] { return connected_; });
  }
  ~RawClient() {
    // Sends the notice at once without waiting for an answer, since the host is destroyed on the
    // next line.
    if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
  }

  // Stays true after the server ends the connection; disconnected() is the one to ask for that.
  bool connected() const { return connected_; }
  bool disconnected() const { return disconnected_; }
  // The number the server attached to its disconnect, or 0 as long as none has arrived.
  uint32_t cause() const { return cause_; }

  void Send(const std::vector<uint8_t>& bytes, uint8_t channel = net::kControlChannel, bool reliable = true) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes ownership of the packet only when the send succeeds; after a failure it has to be
    // freed here.
    if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
    // Puts the packet on the wire now, so that a test can send without polling afterwards.
    enet_host_flush(host_);
  }
  void Send(MessageKind kind, const json& body) { Send(net::EncodeControl(kind, body)); }

  // Services the host until `done` holds or two seconds pass.
  bool Poll(const std::function<bool()>& done, double seconds = 2.0) {
    return WaitUntil(done, seconds, [this] {
      ENetEvent event;
      // A zero timeout drains what has already arrived and returns; the waiting between rounds is
      // left to WaitUntil.
      while (enet_host_service(host_, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
          disconnected_ = true;
          cause_ = event.data;
        }
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          // Only the kind is kept, which is the second byte after the protocol version. A packet
          // too short to have one is noted as 0.
          kinds_.push_back(event.packet->dataLength >= 2 ? event.packet->data[1] : 0);
          enet_packet_destroy(event.packet);
        }
      }
    });
  }
  // Searches everything received since the start or the last Forget, so a message from an earlier
  // stage also satisfies a later wait.
  bool Heard(MessageKind kind) const {
    return std::find(kinds_.begin(), kinds_.end(), static_cast<uint8_t>(kind)) != kinds_.end();
  }
  void Forget() { kinds_.clear(); }

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool disconnected_ = false;
  uint32_t cause_ = 0;
  std::vector<uint8_t> kinds_;
};

class RawClientTest : public ::testing::Test {
 protected:
  // A raw client that has said hello and sits in room "Duo" (made by `host`).
  void Introduce(RawClient& raw, const std::string& nick) {
    // The helper ends at the Welcome; a test that needs the client in a room sends the join
    // itself. An ASSERT that fails here leaves only this helper.
    ASSERT_TRUE(raw.connected());
    raw.Send(MessageKind::Hello, net::NickBody{nick}.Body());
    ASSERT_TRUE(raw.Poll([&] { return raw.Heard(MessageKind::Welcome); }));
  }
  // The server still serves: a new player connects, makes a room and leaves it again.
  void ExpectServing(const std::string& room) {
    // A separate, well-behaved client goes through connect and create. `room` must be a name not
    // in use, or the creation would be refused for that reason.
    TestPeer probe("Probe");
    ASSERT_TRUE(probe.Connect(server.address()));
    EXPECT_TRUE(probe.Create(room));
  }

  // A new server for each test, so the exact counts taken from Stats() start at zero.
  LoopbackServer server;
};

TEST_F(RawClientTest, DropsOversizedAndMalformedPacketsAndKeepsServing) {
  RawClient raw(server.port());
  Introduce(raw, "Raw");
  const std::vector<std::vector<uint8_t>> junk = {
      {},
      {0xFF},
      {net::kProtocolVersion, static_cast<uint8_t>(MessageKind::CreateRoom), 0xC1, 0xC1},
      {net::kProtocolVersion, static_cast<uint8_t>(MessageKind::Welcome), 0x80},  // a server's message
      net::EncodeControl(MessageKind::CreateRoom, json{{"name", std::string(2500, 'x')}}),  // over 2 KB
      net::EncodeControl(MessageKind::CreateRoom, json{{"name", 12}, {"max", "six"}}),
  };
  for (const auto& bytes : junk) raw.Send(bytes);
  // The right version and kind, but far too few bytes for a transform record.
  raw.Send({net::kProtocolVersion, static_cast<uint8_t>(MessageKind::Transform), 1, 2, 3}, net::kTransformChannel);
  raw.Send(net::EncodeControl(MessageKind::JoinLobby, json::object()), net::kTransformChannel);  // wrong channel
  // Past what the server reassembles: ENet itself refuses it (and this client's control
  // channel stalls behind it, so it goes last).
  raw.Send(std::vector<uint8_t>(20000, 0xAB));
  // The six packets in `junk`, the short transform and the control message on the wrong channel
  // make eight. The 20000-byte packet is not among them, as ENet refuses it before the server
  // could count it.
  ASSERT_TRUE(WaitUntil([&] { return server.Stats().malformed >= 8; }, 3.0)) << server.Stats().malformed;
  // Eight bad packets are counted but do not yet cost the client its connection.
  EXPECT_FALSE(raw.disconnected());
  ExpectServing("After the junk");
}

TEST_F(RawClientTest, AnUpdateOfAnotherPlayersObjectGoesNowhere) {
  TestPeer owner("Owner");
  ASSERT_TRUE(owner.Connect(server.address()));
  ASSERT_TRUE(owner.Create("Duo"));
  ASSERT_TRUE(owner.session().Instantiate("Crate", {0, 0, 0}, {0, 0, 0, 1}));
  owner.Pump();
  TestPeer watcher("Watcher");
  ASSERT_TRUE(watcher.Connect(server.address()));
  ASSERT_TRUE(watcher.Join("Duo"));

  RawClient raw(server.port());
  Introduce(raw, "Raw");
  // The raw client becomes a regular member of the room, so what gets refused below is the lack of
  // ownership, not an outsider.
  raw.Send(MessageKind::JoinRoom, net::JoinRoomBody{"Duo", json::object()}.Body());
  ASSERT_TRUE(raw.Poll([&] { return raw.Heard(MessageKind::RoomJoined); }));
  net::TransformRecord forged;
  forged.viewId = 1001;  // the owner's crate
  forged.position = {99.0f, 0.0f, 0.0f};
  const auto bytes = net::EncodeTransform(forged);
  for (int i = 0; i < 5; ++i) raw.Send({bytes.begin(), bytes.end()}, net::kTransformChannel);
  raw.Send(MessageKind::Destroy, net::ViewBody{1001}.Body());
  // Five forged transforms and one Destroy make six refusals.
  ASSERT_TRUE(WaitUntil([&] { return server.Stats().refused >= 6; }, 3.0));
  // The condition never holds, so this pumps for the full 0.2 s and gives a wrongly relayed update
  // time to arrive before the checks for silence.
  watcher.PumpUntil([] { return false; }, 0.2);
  EXPECT_TRUE(watcher.All<netevent::TransformReceived>().empty());
  EXPECT_TRUE(watcher.All<netevent::ObjectDestroyed>().empty());
  EXPECT_EQ(watcher.session().room()->objects.size(), 1u);
}

TEST_F(RawClientTest, AFlooderIsDisconnectedAndTheOthersPlayOn) {
  TestPeer other("Other");
  ASSERT_TRUE(other.Connect(server.address()));
  ASSERT_TRUE(other.Create("Duo"));

  RawClient raw(server.port());
  Introduce(raw, "Flood");
  raw.Send(MessageKind::JoinRoom, net::JoinRoomBody{"Duo", json::object()}.Body());
  ASSERT_TRUE(raw.Poll([&] { return raw.Heard(MessageKind::RoomJoined); }));
  // A well-formed, permitted message, so only the rate at which it is sent can cause the
  // disconnect.
  const std::vector<uint8_t> props = net::EncodeControl(MessageKind::SetProperties, net::PropsBody{{{"n", 1}}}.Body());
  // At most 100 bursts of 100, or 10000 messages, ending early once the disconnect is seen.
  for (int burst = 0; burst < 100 && !raw.disconnected(); ++burst) {
    // Unreliable, so nothing waits for acknowledgements or is sent again, and the flood keeps its
    // pace.
    for (int i = 0; i < 100; ++i) raw.Send(props, net::kControlChannel, false);
    // Runs the full 10 ms, in which a disconnect event can be received.
    raw.Poll([] { return false; }, 0.01);
  }
  // Covers a loop that ran out before the disconnect event came in.
  ASSERT_TRUE(raw.Poll([&] { return raw.disconnected(); }, 3.0));
  EXPECT_EQ(raw.cause(), static_cast<uint32_t>(net::DisconnectCause::Abuse));
  EXPECT_GE(server.Stats().kicked, 1u);
  EXPECT_GT(server.Stats().dropped, 0u);
  EXPECT_TRUE(server.log().Contains("Flood) disconnected: Abuse"));
  ASSERT_TRUE(other.PumpUntilHeard<netevent::PlayerLeft>()) << "the room hears the flooder is gone";
  ExpectServing("After the flood");
}

TEST_F(RawClientTest, SurvivesDatagramsThatAreNotEvenEnet) {
  // A plain UDP socket goes around ENet, so the bytes reach the server's port without any ENet
  // framing.
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A fixed seed repeats the same datagrams on each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    uint8_t datagram[64];
    // Gives 1 to 64 bytes, never an empty datagram. The first is 1 + 12345 % 64 = 58 bytes long.
    const size_t length = 1 + (seed % sizeof datagram);
    for (size_t k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16 to 23, because the low bits of such a generator repeat in short cycles.
      datagram[k] = static_cast<uint8_t>(seed >> 16);
    }
    sendto(sock, datagram, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(sock);
  ExpectServing("After the noise");
}

}  // namespace
}  // namespace kerbside
