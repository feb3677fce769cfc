// The room service in a running engine against a real room server on a loopback port:
// connection failures and their causes, networked objects made here and seen by another
// player, objects of other players following their owner and going with them, and what
// the service refuses.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/RoomService.h"
#include "support/RoomTestKit.h"

namespace kerbside {
namespace {

using nlohmann::json;

// These tests drive the engine's current room service against a loopback server and watch the
// results from both ends. The service makes progress while the world is stepped, whereas a
// TestPeer, standing in for another player, is pumped by hand. Requests only start work, so each
// test waits for a state, an object or an event before it checks anything. The usual order is
// connect, enter a room, then instantiate. Disconnect causes gather in one list shared by the
// fixture and the test body.
class RoomServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered under the "Networked/" folder, although the tests ask the service for plain
    // "Crate".
    Resources::Register("Networked/Crate", Prefab("Crate", [](Scene& scene) -> GameObject& {
                          GameObject& crate = scene.CreateObject("Crate");
                          crate.AddComponent<NetworkObject>();
                          crate.AddComponent<NetworkTransform>();
                          return crate;
                        }));
    // ConnectUsingSettings takes no address, so this must be set before any attempt.
    service.SetServerAddress(server.address());
    disconnects = service.onDisconnected.Subscribe([this](net::DisconnectCause c) { causes.push_back(c); });
  }

  // A true result from ConnectUsingSettings means only that an attempt has begun; the connection
  // itself comes during the steps. If the attempt is refused, no time is spent waiting.
  bool Connect() {
    service.SetNickName("Engine");
    return service.ConnectUsingSettings() && StepWorldUntil(world, [&] { return service.IsConnected(); });
  }
  // Needs a connection first. As with Connect, acceptance of the request and arrival in the room
  // are two separate moments.
  bool CreateRoom(const std::string& name) {
    return service.CreateRoom(name, {}) && StepWorldUntil(world, [&] { return service.InRoom(); });
  }
  GameObject* Named(const std::string& name) { return GameObject::Find(name); }

  // Members are built in this order, so the world and the server exist before the current service
  // is fetched.
  TestWorld world;
  LoopbackServer server;
  RoomService& service = RoomService::Current();
  std::vector<net::DisconnectCause> causes;
  // Declared last and so destroyed first, before the list its listener writes to.
  Subscription disconnects;
};

TEST_F(RoomServiceTest, AFailedConnectionSaysWhy) {
  service.SetConnectTimeout(0.3f);
  server.Stop();  // nothing listens on that port any more
  ASSERT_TRUE(service.ConnectUsingSettings());
  EXPECT_FALSE(service.ConnectUsingSettings()) << "a second attempt while the first is under way";
  ASSERT_TRUE(StepWorldUntil(world, [&] { return !causes.empty(); }, 5.0));
  // Comparing the whole list also shows that the refused second attempt reported no cause of its
  // own.
  EXPECT_EQ(causes, std::vector<net::DisconnectCause>{net::DisconnectCause::ConnectFailed});

  service.SetServerAddress("no port here");
  // Even an unreadable address lets the attempt begin; the failure arrives through onDisconnected,
  // as the second entry in the list.
  ASSERT_TRUE(service.ConnectUsingSettings());
  ASSERT_TRUE(StepWorldUntil(world, [&] { return causes.size() == 2; }));
  EXPECT_EQ(causes.back(), net::DisconnectCause::InvalidAddress);
  EXPECT_EQ(service.state(), ClientState::Disconnected);
}

TEST_F(RoomServiceTest, AnObjectMadeHereIsSeenByAnotherPlayerAndFollowed) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(CreateRoom("Crates"));
  GameObject* crate = service.Instantiate("Crate", {5.0f, 0.0f, 0.0f}, Quat::identity);
  ASSERT_TRUE(crate);
  // Another player's crate gets a name of the same form here, which is how the next test finds it.
  EXPECT_EQ(crate->name(), "Crate (1001)");
  EXPECT_TRUE(crate->GetComponent<NetworkObject>()->IsMine());

  TestPeer peer("Peer");
  ASSERT_TRUE(peer.Connect(server.address()));
  ASSERT_TRUE(peer.session().JoinRoom("Crates"));
  ASSERT_TRUE(peer.PumpUntilHeard<netevent::JoinedRoom>());
  // Read straight after JoinedRoom was heard, so the objects already in the room must have arrived
  // by then.
  auto made = peer.All<netevent::ObjectInstantiated>();
  ASSERT_EQ(made.size(), 1u) << "a player who comes later sees the crate made before";
  EXPECT_EQ(made[0].object.templateName, "Crate");
  EXPECT_EQ(made[0].object.position[0], 5.0f);

  // Move it for one second of frames: 20 updates go out, the last one where it ended.
  auto* sync = crate->GetComponent<NetworkTransform>();
  // Counting from here leaves out anything sent before the move.
  const uint64_t before = sync->sent();
  for (int i = 0; i < 90; ++i) {
    crate->transform().SetPosition({5.0f + i * 0.1f, 0.0f, 0.0f});
    world.Step();
  }
  // With 90 frames for 20 updates, one falls due every 4.5 frames, so the count may be off by one.
  EXPECT_NEAR(static_cast<double>(sync->sent() - before), 20.0, 1.0);
  ASSERT_TRUE(peer.PumpUntil([&] {
    auto moved = peer.All<netevent::TransformReceived>();
    // The crate ends at 5 + 89 * 0.1 = 13.9, so anything past 13 was sent in the last nine frames.
    return !moved.empty() && moved.back().record.position[0] > 13.0f;
  }));
}

TEST_F(RoomServiceTest, AnotherPlayersObjectFollowsItsOwnerAndGoesWithIt) {
  TestPeer owner("Owner");
  ASSERT_TRUE(owner.Connect(server.address()));
  ASSERT_TRUE(owner.Create("Crates"));
  std::optional<uint32_t> view = owner.session().Instantiate("Crate", {0, 0, 0}, {0, 0, 0, 1});
  ASSERT_TRUE(view);
  owner.Pump();

  ASSERT_TRUE(Connect());
  ASSERT_TRUE(service.JoinRoom("Crates"));
  ASSERT_TRUE(StepWorldUntil(world, [&] { return Named("Crate (1001)") != nullptr; }));
  GameObject* copy = Named("Crate (1001)");
  EXPECT_FALSE(copy->GetComponent<NetworkObject>()->IsMine());
  EXPECT_FALSE(service.Destroy(*copy)) << "only the owner destroys it";

  // All ten records go out before the world steps again. Sequences rise by one and times by 50 ms,
  // so the copy has a half-second path to replay, ending at x = 10.
  for (uint16_t i = 1; i <= 10; ++i) {
    net::TransformRecord r;
    r.viewId = *view;
    r.sequence = i;
    r.timeMs = i * 50u;
    r.position = {static_cast<float>(i), 0.0f, 2.0f};
    owner.session().SendTransform(r);
    owner.Pump();
  }
  // The copy reaches the last position only after some frames, so the test waits for it instead of
  // checking at once.
  ASSERT_TRUE(StepWorldUntil(world, [&] { return Vec3::Distance(copy->transform().position(), {10.0f, 0.0f, 2.0f}) < 1e-3f; }));

  owner.session().LeaveRoom(false);
  owner.Pump();
  ASSERT_TRUE(StepWorldUntil(world, [&] { return Named("Crate (1001)") == nullptr; }));
  // The lookup by view id must forget the object too, not just the scene.
  EXPECT_EQ(service.FindObject(*view), nullptr);
}

TEST_F(RoomServiceTest, LeavingTheRoomRemovesItsObjectsHereAndAShutdownIsReported) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(CreateRoom("Crates"));
  ASSERT_TRUE(service.Instantiate("Crate", {0, 0, 0}, Quat::identity));
  // Refused while inside a room, so the unknown template is the only possible cause.
  EXPECT_FALSE(service.Instantiate("NoSuchTemplate", {0, 0, 0}, Quat::identity));
  ASSERT_TRUE(service.LeaveRoom());
  ASSERT_TRUE(StepWorldUntil(world, [&] { return !service.InRoom(); }));
  // One more frame lets the removal of the objects take effect before the scene is searched.
  world.Step();
  EXPECT_EQ(Named("Crate (1001)"), nullptr) << "this player's own objects go too";
  EXPECT_FALSE(service.Instantiate("Crate", {0, 0, 0}, Quat::identity)) << "outside a room";

  server.Stop();
  ASSERT_TRUE(StepWorldUntil(world, [&] { return !causes.empty(); }));
  // A single entry also proves that leaving the room earlier did not count as a disconnect.
  EXPECT_EQ(causes, std::vector<net::DisconnectCause>{net::DisconnectCause::ServerShutdown});
}

TEST_F(RoomServiceTest, AnObjectDestroyedHereByOtherMeansIsDestroyedForEveryone) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(CreateRoom("Crates"));
  TestPeer peer("Peer");
  ASSERT_TRUE(peer.Connect(server.address()));
  // The peer is in the room before the crate exists, so it hears of the creation as it happens.
  ASSERT_TRUE(peer.Join("Crates"));
  GameObject* crate = service.Instantiate("Crate", {0, 0, 0}, Quat::identity);
  ASSERT_TRUE(peer.PumpUntilHeard<netevent::ObjectInstantiated>());
  Destroy(*crate);  // a plain destroy, not through the room service
  // The destroy takes effect with the frame, and the other player can be told after that.
  world.Step();
  EXPECT_TRUE(peer.PumpUntilHeard<netevent::ObjectDestroyed>());
}

}  // namespace
}  // namespace kerbside
