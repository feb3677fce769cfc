// The networked match of the level scene against a real room server: the player's vehicle
// spawns on joining (at a free spawn point, upright, or where the old one stood), the lobby
// hides, room messages show; other players' vehicles are remote copies that never act as
// the local player; leaving takes the player's own vehicle along.

#include "OnlineLevel.h"
#include "core/GameEventVGameObject.h"
#include "multiplayer/NetworkedVehicle.h"
#include "platform/net/NetworkObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

using nlohmann::json;

// Plays the local player through the real lobby buttons while TestPeer objects act as the other
// players on the same server. JoinAndSpawn brings the level to the point where the player's own
// vehicle exists, and most tests start from there. Tests about earlier arrivals let a peer create
// the room first and then join it through the service. What a peer sends goes out with Pump, and
// the level reacts as the world is stepped, so results that cross the network are awaited with
// Until or PumpUntilHeard.
class NetworkedMatchTest : public OnlineLevel {
 protected:
  // Logs in and creates a room; the vehicle spawns as the room is joined.
  VehicleController* JoinAndSpawn(const std::string& room = "Match") {
    // CreateRoom returns once the service is in the room, with no wait for a vehicle after that,
    // so the vehicle must be registered by then. A failed login or creation gives nullptr, which
    // the callers assert against.
    if (!Login() || !CreateRoom(room)) return nullptr;
    return VehicleRegistry::ActivePlayerVehicle();
  }
  // Sends where a peer's object is, as its owner's NetworkTransform would.
  static void Move(TestPeer& peer, uint32_t view, uint16_t sequence, const Vector3& at) {
    net::TransformRecord r;
    r.viewId = view;
    r.sequence = sequence;
    // The time follows the sequence number and not the clock: records 1 to 20 carry 50 to 1000 ms,
    // however fast the loop sends them.
    r.timeMs = sequence * 50u;
    r.position = {at.x, at.y, at.z};
    peer.session().SendTransform(r);
    peer.Pump();
  }
  // Keeps the order of instPoint, which lets a test fill the first few points and name the one
  // left free.
  std::vector<Vector3> SpawnPoints() const {
    std::vector<Vector3> points;
    for (const Ref<Transform>& p : match->instPoint) points.push_back(p->position());
    return points;
  }
};

TEST_F(NetworkedMatchTest, JoiningSpawnsTheVehicleAtASpawnPointAndHidesTheLobby) {
  VehicleController* car = JoinAndSpawn();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject().name(), "Hatchback (1001)");
  EXPECT_TRUE(car->gameObject().GetComponent<NetworkObject>()->IsMine());
  EXPECT_TRUE(car->engineRunning());
  EXPECT_TRUE(car->canControl);
  bool onAPoint = false;
  for (const Vector3& p : SpawnPoints()) {
    // The world may have been stepped since the spawn, so a few centimetres of movement are
    // allowed.
    onAPoint = onAPoint || Vec3::Distance(car->transform().position(), p + Vec3::up) < 0.05f;
  }
  EXPECT_TRUE(onAPoint) << "one unit above one of the spawn points";
  EXPECT_FALSE(LobbyCanvasOn());
  EXPECT_FALSE(Shown("HUD/WatchVideo")) << "closed for the shared drive";
  EXPECT_EQ(TextAt("Network/OnlineHUD/Feedback/Message"), "Joined Room");
  EXPECT_TRUE(Shown("Network/OnlineHUD/Feedback"));
  EXPECT_EQ(game->playerRef.get(), &car->gameObject()) << "handed to the gameplay controller";
  EXPECT_EQ(match->onCarInstantiated->toAssign.get(), &car->gameObject()) << "and carried by the vehicle channel";
  world.StepSeconds(match->feedbackSeconds + 0.1f);
  EXPECT_FALSE(Shown("Network/OnlineHUD/Feedback")) << "the message box hides after a while";
}

TEST_F(NetworkedMatchTest, ALaterSpawnReusesTheVehiclesPlaceAndHeadingOneUnitHigher) {
  VehicleController* car = JoinAndSpawn();
  ASSERT_NE(car, nullptr);
  // Far from where the vehicle joined, so the new one can only match by taking over this pose:
  // height 0.5 becomes 1.5 and the heading stays 90.
  car->transform().SetPositionAndRotation({40.0f, 0.5f, 60.0f}, Quat::Euler(0.0f, 90.0f, 0.0f));
  GameObject* old = &car->gameObject();
  // The world is not stepped between here and the checks. The old object is only marked for
  // destruction, so its pointer can still be read, and the new one has not moved, hence the tight
  // tolerance.
  match->Spawn();
  VehicleController* again = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject().name(), "Hatchback (1002)");
  EXPECT_LT(Vec3::Distance(again->transform().position(), {40.0f, 1.5f, 60.0f}), 1e-3f);
  EXPECT_NEAR(again->transform().eulerAngles().y, 90.0f, 0.01f);
  EXPECT_TRUE(old->destroyRequested()) << "the old vehicle goes";
}

TEST_F(NetworkedMatchTest, ATiltedSpawnPointGivesAnUprightVehicleFacingItsWay) {
  GameObject& tilted = world.Create("TiltedPoint");
  tilted.transform().SetPositionAndRotation({10.0f, 0.0f, -100.0f}, Quat::Euler(35.0f, 60.0f, 25.0f));
  // Set before joining, because joining spawns at once; a single point leaves no choice of place.
  match->instPoint = {Ref<Transform>(tilted.transform())};
  VehicleController* car = JoinAndSpawn();
  ASSERT_NE(car, nullptr);
  const Transform& t = car->transform();
  // Both are unit vectors, so a dot product above 0.9999 means less than about 0.8 degrees between
  // them.
  EXPECT_GT(glm::dot(t.up(), Vec3::up), 0.9999f) << "upright";
  Vector3 pointAhead = tilted.transform().forward();
  // With a pitch of 35 degrees the level part of forward is only about 0.82 long, so it is
  // normalised below; otherwise even a perfect match would miss 0.9999.
  pointAhead.y = 0.0f;
  EXPECT_GT(glm::dot(t.forward(), Vec3::Normalized(pointAhead)), 0.9999f) << "facing where the point faces";
}

TEST_F(NetworkedMatchTest, HeadingsComeFromWhereARotationPoints) {
  // Headings are compared as plain numbers without wrapping, so 270 must not come back as -90. In
  // the last case forward has no level part; the right-hand side points to 120, and a quarter turn
  // back gives 30.
  const struct {
    Vector3 euler;
    float heading;
  } cases[] = {
      {{0, 0, 0}, 0.0f},     {{0, 90, 0}, 90.0f},  {{0, 270, 0}, 270.0f}, {{40, 60, 0}, 60.0f},
      {{0, 60, 50}, 60.0f},  {{-30, 200, 10}, 200.0f},
      {{90, 30, 0}, 30.0f},  // nose straight down: the heading comes from the right-hand side
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(TolvNetwork::HeadingOf(Quat::Euler(c.euler)), c.heading, 0.01f)
        << c.euler.x << ", " << c.euler.y << ", " << c.euler.z;
  }
}

TEST_F(NetworkedMatchTest, NoSpawnPointsOrABadVehicleNumberAreClampedAndLogged) {
  match->instPoint.clear();
  // Beyond the last template, so 9 is clamped to 5. Both settings are read during the join and
  // must be in place before it.
  match->selectedCar = 9;
  VehicleController* car = JoinAndSpawn();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject().name(), "TowTruck (1001)") << "the last vehicle there is";
  EXPECT_LT(Vec3::Distance(car->transform().position(), Vec3::up), 0.05f) << "at the origin, one unit up";
  EXPECT_TRUE(world.LogContains("TolvNetwork has no spawn points"));
  EXPECT_TRUE(world.LogContains("Vehicle 9 has no networked template; vehicle 5 is spawned"));
}

TEST_F(NetworkedMatchTest, ALateJoinerSeesEarlierVehiclesAsRemoteCopiesAndSpawnsOnAFreePoint) {
  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  ASSERT_TRUE(host.Create("Busy"));
  // The host's vehicles stand on five of the six spawn points.
  const std::vector<Vector3> points = SpawnPoints();
  // Guards the use of points[5] below as well as the count.
  ASSERT_EQ(points.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    // One unit above the point, the height at which the match places vehicles itself.
    ASSERT_TRUE(host.session().Instantiate("Saloon", {points[i].x, points[i].y + 1, points[i].z}, {0, 0, 0, 1}));
  }
  // The five vehicles have to reach the server before the local player asks to join.
  host.Pump();
  ASSERT_TRUE(Login());
  ASSERT_TRUE(service().JoinRoom("Busy"));
  // JoinRoom only sends the request; the vehicle appears some steps later.
  ASSERT_TRUE(Until([&] { return VehicleRegistry::ActivePlayerVehicle() != nullptr; }));
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  EXPECT_LT(Vec3::Distance(car->transform().position(), points[5] + Vec3::up), 0.05f) << "the free point";

  GameObject* remote = At("Saloon (1001)");
  ASSERT_NE(remote, nullptr) << "made before this player came";
  EXPECT_TRUE(remote->GetComponent<NetworkedVehicle>()->isRemote());
  // The tag is checked on the root and on the body, since either could pass for the local player.
  EXPECT_FALSE(remote->CompareTag("Player"));
  EXPECT_FALSE(remote->transform().Find("Body")->gameObject().CompareTag("Player"));
  EXPECT_TRUE(remote->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(remote->GetComponent<VehicleController>()->enabled()) << "no input";
  EXPECT_NE(VehicleRegistry::ActivePlayerVehicle(), remote->GetComponent<VehicleController>());
}

TEST_F(NetworkedMatchTest, ARemoteVehicleInTheWaterNeverFailsTheLocalLevel) {
  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  ASSERT_TRUE(host.Create("Wet"));
  std::optional<uint32_t> view = host.session().Instantiate("Hatchback", {150.0f, 1.0f, -200.0f}, {0, 0, 0, 1});
  ASSERT_TRUE(view);
  host.Pump();
  ASSERT_TRUE(Login());
  ASSERT_TRUE(service().JoinRoom("Wet"));
  ASSERT_TRUE(Until([&] { return At("Hatchback (1001)") != nullptr; }));
  // Water fails the level only during play, so play has to be under way before the remote vehicle
  // drives in.
  Until([&] { return game->state() == GameControllerScript::GameState::isGamePlay; });
  // Into the pond, as its owner drives it there.
  for (uint16_t i = 1; i <= 20; ++i) Move(host, *view, i, {150.0f, 0.2f, -200.0f - i * 2.5f});
  GameObject* remote = At("Hatchback (1001)");
  ASSERT_TRUE(Until([&] { return remote->transform().position().z < -249.0f; }));
  // A failure that must not happen cannot be waited for, so the level gets half a second in which
  // it could.
  Settle(0.5);
  EXPECT_EQ(game->state(), GameControllerScript::GameState::isGamePlay);

  // The local player's own vehicle in the same water does fail it.
  VehicleController* mine = VehicleRegistry::ActivePlayerVehicle();
  ASSERT_NE(mine, nullptr);
  // Shows that the water here does end the level, so the check above did not pass for want of a
  // trigger. The place is five units beside the remote copy.
  mine->transform().SetPosition({145.0f, 0.0f, -250.0f});
  EXPECT_TRUE(Until([&] { return game->state() == GameControllerScript::GameState::isGameOver; }));
}

TEST_F(NetworkedMatchTest, OtherPlayersComingAndGoingAreAnnounced) {
  ASSERT_NE(JoinAndSpawn("Visitors"), nullptr);
  TestPeer visitor("Visitor");
  ASSERT_TRUE(visitor.Connect(server.address()));
  ASSERT_TRUE(visitor.Join("Visitors"));
  // The box holds one text at a time and still shows an earlier notice, so the new one is polled
  // for.
  ASSERT_TRUE(Until([&] { return TextAt("Network/OnlineHUD/Feedback/Message") ==
                                 "New Player : Visitor Has Entered The Room"; }));
  visitor.session().LeaveRoom(false);
  visitor.Pump();
  ASSERT_TRUE(Until([&] { return TextAt("Network/OnlineHUD/Feedback/Message") ==
                                 "Player : Visitor Has Left The Room"; }));
}

TEST_F(NetworkedMatchTest, LeavingTheRoomTakesTheOwnVehicleAndBringsTheLobbyBack) {
  VehicleController* car = JoinAndSpawn();
  ASSERT_NE(car, nullptr);
  TestPeer watcher("Watcher");
  ASSERT_TRUE(watcher.Connect(server.address()));
  // "Match" is the default room name of JoinAndSpawn. The watcher must be inside before the
  // vehicle goes, or it would not hear of it.
  ASSERT_TRUE(watcher.Join("Match"));
  ASSERT_TRUE(Leave());
  world.Step();
  EXPECT_EQ(At("Hatchback (1001)"), nullptr) << "destroyed here too";
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr);
  EXPECT_TRUE(LobbyCanvasOn());
  EXPECT_EQ(TextAt("Network/OnlineHUD/Feedback/Message"), "Left Room");
  EXPECT_TRUE(watcher.PumpUntilHeard<netevent::ObjectDestroyed>()) << "and for the others";
}

TEST_F(NetworkedMatchTest, LosingTheServerWhileDrivingBringsTheLobbyBackAtTheLogin) {
  ASSERT_NE(JoinAndSpawn(), nullptr);
  // Makes sure the lobby is hidden first, so that finding it on later is a real change.
  ASSERT_FALSE(LobbyCanvasOn());
  server.Stop();
  ASSERT_TRUE(Until([&] { return service().state() == ClientState::Disconnected; }));
  world.Step();
  EXPECT_TRUE(LobbyCanvasOn()) << "else the player could not see the login again";
  EXPECT_TRUE(Shown("LobbyCanvas/LoginPanel"));
  EXPECT_EQ(TextAt("LobbyCanvas/LoginPanel/Notice"), "The room server has shut down.");
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr) << "the vehicle went with the room";
}

TEST_F(NetworkedMatchTest, TheMenuButtonLeavesTheRoomAndDisconnects) {
  ASSERT_NE(JoinAndSpawn(), nullptr);
  TestPeer watcher("Watcher");
  ASSERT_TRUE(watcher.Connect(server.address()));
  ASSERT_TRUE(watcher.Join("Match"));
  match->GoToMenu();
  // The watcher confirms the departure from the room; the service's own state then confirms the
  // disconnect.
  EXPECT_TRUE(watcher.PumpUntilHeard<netevent::PlayerLeft>());
  ASSERT_TRUE(Until([&] { return service().state() == ClientState::Disconnected; }));
}

class SinglePlayerLevelTest : public OnlineLevel {
 protected:
  // Set in the constructor because SetUp stores the flag before it loads the scene; a change in
  // the test body would come too late.
  SinglePlayerLevelTest() { multiplayer_ = false; }
};

TEST_F(SinglePlayerLevelTest, TheMatchSwitchesItselfOffAndShowsNothing) {
  // The match can be inspected although inactive because SetUp searches for it with inactive
  // objects included.
  EXPECT_FALSE(match->gameObject().activeSelf());
  EXPECT_FALSE(LobbyCanvasOn());
  EXPECT_FALSE(Shown("Network/OnlineHUD/Feedback"));
  EXPECT_EQ(service().state(), ClientState::Disconnected);
  // Switching an object off does not by itself end a subscription, so the count is checked too.
  EXPECT_EQ(service().onJoinedRoom.subscriberCount(), 0u) << "it hears no room notices";
}

}  // namespace
}  // namespace kerbside
