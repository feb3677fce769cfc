// The room server's logic without a network: what it enforces (names, room sizes, the
// template list, ownership, properties, the message budget) and how rooms behave (actor
// numbers, the master client, objects leaving with their owner, the lobby's updates).

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/wire/ControlMessage.h"
#include "platform/net/wire/Messages.h"
#include "platform/net/wire/TransformRecord.h"
#include "server/RoomLogic.h"
#include "server/ServerLog.h"

namespace kerbside {
namespace {

using net::ErrorCode;
using net::MessageKind;
using nlohmann::json;

// The tests hand encoded packets straight to RoomLogic and read its answers from an outbox that
// files them by recipient. The fixture's helpers build the packets as a client would, and its
// readers decode a client's record and empty it, so the order of reads matters. Time is the member
// `now`, which moves only when a test moves it; timeouts, lobby batches and the message budget are
// therefore exact. Client ids come from the fixture, while actor numbers are given out by the
// room, and the two drift apart when a player rejoins.
class FakeOutbox : public ServerOutbox {
 public:
  void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes, bool reliable) override {
    // The span is only borrowed for the call, so each recipient gets its own copy of the bytes.
    for (ClientId id : to) received[id].push_back({channel, reliable, net::Bytes(bytes.begin(), bytes.end())});
  }
  // Only notes the cause. Nothing calls OnDisconnect in return, so a client that was told to go
  // stays connected from the transport's side until a test says otherwise.
  void Disconnect(ClientId client, net::DisconnectCause cause) override { disconnected[client] = cause; }

  struct Packet {
    uint8_t channel;
    bool reliable;
    net::Bytes bytes;
  };
  std::map<ClientId, std::vector<Packet>> received;
  // Absence is tested with count(), because operator[] would insert an entry with a default cause.
  std::map<ClientId, net::DisconnectCause> disconnected;
};

class RoomLogicTest : public ::testing::Test {
 protected:
  // Keeps the log lines so that a test can search them afterwards.
  RoomLogicTest() { log.KeepLines(true); }

  static ServerSettings Settings() {
    // Small limits that a test can reach with a few calls, and the only two template names that
    // may be instantiated.
    ServerSettings settings;
    settings.templates = {"Hatchback", "Crate"};
    settings.maxClients = 8;
    settings.maxRooms = 4;
    return settings;
  }

  void Send(ClientId id, MessageKind kind, const json& body) {
    logic.OnPacket(id, net::kControlChannel, net::EncodeControl(kind, body), now);
  }
  // A client that connected and introduced itself.
  ClientId Player(const std::string& nick) {
    // The id is returned whether or not the client was accepted; the server-full test relies on
    // that.
    const ClientId id = next++;
    logic.OnConnect(id, now);
    Send(id, MessageKind::Hello, net::NickBody{nick}.Body());
    return id;
  }
  void Create(ClientId id, const std::string& name, int max = 4, bool open = true, bool visible = true) {
    Send(id, MessageKind::CreateRoom, net::CreateRoomBody{name, max, open, visible, json::object()}.Body());
  }
  void Join(ClientId id, const std::string& name) {
    Send(id, MessageKind::JoinRoom, net::JoinRoomBody{name, json::object()}.Body());
  }
  void Transform(ClientId id, uint32_t view, float x = 1.0f) {
    net::TransformRecord r;
    r.viewId = view;
    // Only x varies, which is enough to recognise a particular update later.
    r.position = {x, 0.0f, 0.0f};
    const auto bytes = net::EncodeTransform(r);
    logic.OnPacket(id, net::kTransformChannel, bytes, now);
  }
  void Make(ClientId id, uint32_t view, const std::string& templateName = "Crate") {
    // The caller picks the view id, which encodes the owner: actor number times 1000 plus a
    // sequence, so 1001 is the first object of actor 1.
    Send(id, MessageKind::Instantiate, net::ObjectInfo{view, 0, templateName, {0, 0, 0}, {0, 0, 0, 1}}.ToJson());
  }
  // The control messages `id` received since the last call, decoded.
  std::vector<net::ControlMessage> Taken(ClientId id) {
    std::vector<net::ControlMessage> out;
    for (const auto& p : outbox.received[id]) {
      // Packets that do not decode as control messages are skipped, yet the clear below removes
      // them as well. Count transforms before calling this.
      if (auto m = net::DecodeControl(p.bytes, net::Limits::kServerControlBytes)) out.push_back(*m);
    }
    outbox.received[id].clear();
    return out;
  }
  std::optional<net::ControlMessage> Last(ClientId id, MessageKind kind) {
    std::optional<net::ControlMessage> found;
    // Taken empties the record, so messages of other kinds are lost here. Two kinds from the same
    // exchange cannot be fetched with two calls.
    for (auto& m : Taken(id)) {
      if (m.kind == kind) found = m;
    }
    return found;
  }
  // Returns the newest failure since the record was last emptied, or None if there was none, which
  // makes it usable as a check for success too.
  ErrorCode FailureOf(ClientId id) {
    auto failed = Last(id, MessageKind::OperationFailed);
    return failed ? net::FailedBody::Read(failed->body)->code : ErrorCode::None;
  }
  // Counts without emptying, so the number grows until the record is cleared.
  size_t TransformsTo(ClientId id) {
    size_t n = 0;
    for (const auto& p : outbox.received[id]) n += p.channel == net::kTransformChannel ? 1 : 0;
    return n;
  }

  FakeOutbox outbox;
  ServerLog log;
  // Declared after `outbox` and `log`, since members are constructed in that order and the logic
  // is given both.
  RoomLogic logic{outbox, Settings(), log};
  ClientId next = 1;
  // Seconds. Moving it has no effect until it is passed on with a packet or a Tick.
  double now = 0.0;
};

TEST_F(RoomLogicTest, WelcomesAClientThatIntroducesItselfWithAGoodName) {
  const ClientId id = Player("  Host  ");
  auto welcome = Last(id, MessageKind::Welcome);
  ASSERT_TRUE(welcome);
  // Creating a room makes the server send back the player list, which shows the nickname as it was
  // stored.
  Create(id, "Duo");
  auto joined = net::RoomJoinedBody::Read(Last(id, MessageKind::RoomJoined)->body);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->players[0].nick, "Host") << "trimmed";
}

TEST_F(RoomLogicTest, RefusesNamesOutsideTheRulesAndDisconnectsForABadNickname) {
  const ClientId bad = next++;
  logic.OnConnect(bad, now);
  // 25 characters, one more than the 24 that the last check of this test accepts for a room.
  Send(bad, MessageKind::Hello, net::NickBody{std::string(25, 'x')}.Body());
  EXPECT_EQ(outbox.disconnected[bad], net::DisconnectCause::InvalidName);

  const ClientId host = Player("Host");
  // Empty, only blanks, one character too long, and a control character. Unlike a bad nickname
  // these cost only the request: the host stays and creates a room afterwards.
  for (const std::string& name : {std::string(""), std::string("   "), std::string(25, 'r'), std::string("a\x01")}) {
    Create(host, name);
    EXPECT_EQ(FailureOf(host), ErrorCode::InvalidName) << "\"" << name << "\"";
  }
  Create(host, std::string(24, 'r'));
  EXPECT_TRUE(logic.FindRoom(std::string(24, 'r')));
}

TEST_F(RoomLogicTest, AsksForTheHelloFirstAndKeepsToOneProtocolVersion) {
  const ClientId early = next++;
  // Connected by hand, because Player would send the Hello that this test leaves out.
  logic.OnConnect(early, now);
  Create(early, "Duo");
  EXPECT_FALSE(logic.FindRoom("Duo"));
  // Counted as refused, and the client may stay until its time for the Hello runs out.
  EXPECT_EQ(logic.stats().refused, 1u);

  const ClientId old = next++;
  logic.OnConnect(old, now);
  net::Bytes hello = net::EncodeControl(MessageKind::Hello, net::NickBody{"Old"}.Body());
  // The first byte of a control packet is the protocol version.
  hello[0] = 0;
  logic.OnPacket(old, net::kControlChannel, hello, now);
  EXPECT_EQ(outbox.disconnected[old], net::DisconnectCause::VersionMismatch);

  const ClientId silent = next++;
  logic.OnConnect(silent, now);
  now += 11.0;
  // The silence is noticed in Tick, not by a packet, as this client never sends one.
  logic.Tick(now);
  EXPECT_EQ(outbox.disconnected[silent], net::DisconnectCause::HelloTimeout);
  EXPECT_EQ(outbox.disconnected.count(early), 1u) << "the early one never said hello either";
}

TEST_F(RoomLogicTest, HoldsRoomSizesToTwoToSixAndEnforcesThem) {
  const ClientId host = Player("Host");
  // Requests outside the range are moved to the nearest limit instead of failing: 1 becomes 2, 10
  // becomes 6.
  const struct {
    int asked;
    int made;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}, {6, 6}, {10, 6}, {255, 6}};
  for (const auto& c : cases) {
    Create(host, "Sized", c.asked);
    ASSERT_TRUE(logic.FindRoom("Sized")) << c.asked;
    EXPECT_EQ(logic.FindRoom("Sized")->maxPlayers(), c.made) << c.asked;
    // The host was alone, so leaving closes the room and frees the name for the next round.
    Send(host, MessageKind::LeaveRoom, net::LeaveRoomBody{}.Body());
  }
  Create(host, "Pair", 2);
  const ClientId second = Player("Second");
  const ClientId third = Player("Third");
  Join(second, "Pair");
  Join(third, "Pair");
  EXPECT_EQ(FailureOf(third), ErrorCode::RoomFull);
  Join(third, "Nowhere");
  EXPECT_EQ(FailureOf(third), ErrorCode::RoomNotFound);
  // Both joins failed, so the third player is in no room and the name is the only reason left to
  // refuse.
  Create(third, "Pair");
  EXPECT_EQ(FailureOf(third), ErrorCode::RoomExists);
}

TEST_F(RoomLogicTest, GivesActorNumbersNeverReusedAndPassesTheMasterOnInOrder) {
  // In the order they enter the room, the three become actors 1, 2 and 3.
  const ClientId a = Player("A"), b = Player("B"), c = Player("C");
  Create(a, "Trio");
  Join(b, "Trio");
  Join(c, "Trio");
  Send(b, MessageKind::LeaveRoom, net::LeaveRoomBody{}.Body());
  Join(b, "Trio");
  auto joined = net::RoomJoinedBody::Read(Last(b, MessageKind::RoomJoined)->body);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->actor, 4) << "a player coming back is a new actor";
  // Empties the record so that the master change read below can only come from A leaving.
  Taken(c);
  Send(a, MessageKind::LeaveRoom, net::LeaveRoomBody{}.Body());
  auto master = Last(c, MessageKind::MasterChanged);
  ASSERT_TRUE(master);
  // With actor 1 gone, C (3) and the returned B (4) remain. The choice goes by actor number: B has
  // the lower client id but is not picked.
  EXPECT_EQ(net::ActorBody::Read(master->body)->actor, 3) << "the lowest actor left";
  EXPECT_EQ(logic.FindRoom("Trio")->masterActor(), 3);
}

TEST_F(RoomLogicTest, MakesOnlyListedTemplatesUnderTheOwnersViewIds) {
  const ClientId a = Player("A"), b = Player("B");
  Create(a, "Duo");
  Join(b, "Duo");
  Taken(b);
  Make(a, 1001, "Hatchback");
  EXPECT_TRUE(Last(b, MessageKind::Instantiated)) << "the other player hears of it";
  Make(a, 1002, "Rocket");
  EXPECT_EQ(FailureOf(a), ErrorCode::TemplateNotAllowed);
  Make(a, 2001);  // actor 2's range
  EXPECT_EQ(FailureOf(a), ErrorCode::BadRequest);
  Make(a, 1000);  // sequence 0
  EXPECT_EQ(FailureOf(a), ErrorCode::BadRequest);
  Make(a, 1001);  // taken
  EXPECT_EQ(FailureOf(a), ErrorCode::BadRequest);
  EXPECT_EQ(logic.FindRoom("Duo")->objects().size(), 1u);
  // The unlisted template, the foreign range, sequence 0 and the repeated id make four.
  EXPECT_EQ(logic.stats().refused, 4u);
  // 1001 already exists, so of the sixteen ids 1003 to 1018 fifteen fit and the last is refused,
  // which leaves the owner at the limit of 16.
  for (uint32_t v = 1003; v < 1003 + 16; ++v) Make(a, v);
  EXPECT_EQ(FailureOf(a), ErrorCode::TooManyObjects);
  EXPECT_EQ(logic.FindRoom("Duo")->ObjectsOf(1), 16u);
}

TEST_F(RoomLogicTest, OnlyTheOwnerMovesHandsOverOrDestroysAnObject) {
  const ClientId a = Player("A"), b = Player("B"), c = Player("C");
  Create(a, "Trio");
  Join(b, "Trio");
  Join(c, "Trio");
  Make(a, 1001);
  // Empties all records at once, so the transform counts below start at zero.
  outbox.received.clear();
  Transform(b, 1001);
  Send(b, MessageKind::Destroy, net::ViewBody{1001}.Body());
  Send(b, MessageKind::TransferOwnership, net::OwnerBody{1001, 2}.Body());
  EXPECT_EQ(TransformsTo(a) + TransformsTo(c), 0u) << "a foreign update is not passed on";
  EXPECT_EQ(logic.FindRoom("Trio")->objects().count(1001), 1u);
  // One each for the transform, the destroy and the attempt to take the object over.
  EXPECT_EQ(logic.stats().refused, 3u);

  Transform(a, 1001, 7.0f);
  EXPECT_EQ(TransformsTo(b), 1u);
  EXPECT_EQ(TransformsTo(c), 1u);
  EXPECT_EQ(TransformsTo(a), 0u) << "not echoed to its sender";
  EXPECT_EQ(logic.FindRoom("Trio")->objects().at(1001).position[0], 7.0f) << "kept for late joiners";

  // The 2 is B's actor number. The object keeps its id 1001 although that lies in actor 1's range,
  // so ownership is not read from the id after this.
  Send(a, MessageKind::TransferOwnership, net::OwnerBody{1001, 2}.Body());
  Taken(c);
  Send(b, MessageKind::Destroy, net::ViewBody{1001}.Body());
  EXPECT_TRUE(Last(c, MessageKind::Destroyed)) << "the new owner may destroy it";
  EXPECT_TRUE(logic.FindRoom("Trio")->objects().empty());
}

TEST_F(RoomLogicTest, ALeaversObjectsGoWithItAndALateJoinerSeesTheRest) {
  const ClientId a = Player("A"), b = Player("B");
  Create(a, "Duo", 3);
  Join(b, "Duo");
  Make(a, 1001);
  Make(b, 2001);
  Transform(b, 2001, 42.0f);
  Send(b, MessageKind::LeaveRoom, net::LeaveRoomBody{true}.Body());
  auto gone = Last(a, MessageKind::Destroyed);
  ASSERT_TRUE(gone);
  // The leaver's own object; A's 1001 stays and is found again in the late joiner's list.
  EXPECT_EQ(net::ViewBody::Read(gone->body)->view, 2001u);

  Make(a, 1002);
  Transform(a, 1002, 9.0f);
  const ClientId late = Player("Late");
  Join(late, "Duo");
  auto joined = net::RoomJoinedBody::Read(Last(late, MessageKind::RoomJoined)->body);
  ASSERT_TRUE(joined);
  // A's two objects, 1001 and 1002; B's went when B left.
  ASSERT_EQ(joined->objects.size(), 2u);
  EXPECT_EQ(joined->objects[1].view, 1002u);
  EXPECT_EQ(joined->objects[1].position[0], 9.0f) << "where its owner last put it";

  logic.OnDisconnect(a);  // dropped, not left: the same
  logic.OnDisconnect(late);
  EXPECT_FALSE(logic.FindRoom("Duo")) << "an empty room closes";
}

TEST_F(RoomLogicTest, ChecksPropertiesAndTellsTheWholeRoom) {
  const ClientId a = Player("A"), b = Player("B");
  Create(a, "Duo");
  Join(b, "Duo");
  Taken(a);
  Taken(b);
  Send(b, MessageKind::SetProperties, net::PropsBody{{{"IsPlayerReady", true}}}.Body());
  // The sender is told as well, unlike with transforms, which are not echoed.
  for (ClientId id : {a, b}) {
    auto changed = Last(id, MessageKind::PropertiesChanged);
    ASSERT_TRUE(changed) << id;
    EXPECT_EQ(net::ChangedBody::Read(changed->body)->changed, (json{{"IsPlayerReady", true}}));
  }
  Send(b, MessageKind::SetProperties, json{{"props", {{"name", std::string(65, 'x')}}}});
  EXPECT_EQ(logic.stats().malformed, 1u) << "caught by the reader";
  // Sixteen new keys on top of IsPlayerReady make seventeen, so the limit applies to the merged
  // set and not to a single message.
  json many = json::object();
  for (int i = 0; i < 16; ++i) many["k" + std::to_string(i)] = i;
  Send(b, MessageKind::SetProperties, net::PropsBody{many}.Body());
  EXPECT_EQ(FailureOf(b), ErrorCode::InvalidProperties) << "a seventeenth key";
}

TEST_F(RoomLogicTest, TellsTheLobbyOfChangedRoomsInBatches) {
  const ClientId watcher = Player("Watcher");
  const ClientId host = Player("Host");
  Create(host, "Open");
  Send(watcher, MessageKind::JoinLobby, json::object());
  auto first = net::RoomListBody::Read(Last(watcher, MessageKind::RoomList)->body);
  ASSERT_EQ(first->rooms.size(), 1u) << "the whole list on joining";

  const ClientId other = Player("Other");
  Create(other, "Hidden", 4, true, false);
  // Closes the room and leaves its visibility as it was, since the second option is not given.
  Send(host, MessageKind::SetRoomOptions, net::RoomOptionsBody{false, std::nullopt}.Body());
  EXPECT_TRUE(Taken(watcher).empty()) << "held until the next batch";
  // Passing the batch interval is not enough: the collected changes go out in the Tick.
  now += 0.2;
  logic.Tick(now);
  auto update = net::RoomListBody::Read(Last(watcher, MessageKind::RoomList)->body);
  ASSERT_TRUE(update);
  // Both changes arrive in one message, and the hidden room appears in it marked as removed
  // although the watcher was never shown it.
  ASSERT_EQ(update->rooms.size(), 2u);
  EXPECT_EQ(update->rooms[0].name, "Hidden");
  EXPECT_TRUE(update->rooms[0].removedFromList) << "an invisible room is not listed";
  EXPECT_EQ(update->rooms[1].name, "Open");
  EXPECT_FALSE(update->rooms[1].isOpen);

  // Now visible but closed. With "Open" closed too, neither room qualifies for the random join at
  // the end.
  Send(other, MessageKind::SetRoomOptions, net::RoomOptionsBody{false, true}.Body());
  EXPECT_EQ(FailureOf(other), ErrorCode::None) << "its master may";
  const ClientId guest = Player("Guest");
  Join(guest, "Open");
  EXPECT_EQ(FailureOf(guest), ErrorCode::RoomClosed);
  Send(guest, MessageKind::JoinRandomRoom, net::PropsBody{}.Body());
  EXPECT_EQ(FailureOf(guest), ErrorCode::NoRandomRoom) << "no room is both open and visible";
}

TEST_F(RoomLogicTest, DropsExcessAndDisconnectsAClientThatKeepsFlooding) {
  const ClientId a = Player("A"), b = Player("B");
  Create(a, "Duo");
  Join(b, "Duo");
  Make(a, 1001);
  outbox.received.clear();
  // One second's burst: 120 pass, the rest are dropped.
  for (int i = 0; i < 200; ++i) Transform(a, 1001);
  EXPECT_LE(TransformsTo(b), 120u);
  // `now` stands still during the burst, so no budget is regained: with at most 120 of 200 passed
  // on, about 80 are dropped.
  EXPECT_GT(logic.stats().dropped, 70u);
  EXPECT_FALSE(outbox.disconnected.count(a)) << "one burst is forgiven";
  // Keeping it up for seconds is not.
  for (int second = 0; second < 10 && !outbox.disconnected.count(a); ++second) {
    // A second passes between bursts and some budget returns, so it is the repeated excess that
    // leads to the disconnect.
    now += 1.0;
    for (int i = 0; i < 200; ++i) Transform(a, 1001);
  }
  EXPECT_EQ(outbox.disconnected[a], net::DisconnectCause::Abuse);
  EXPECT_EQ(logic.stats().kicked, 1u);
  EXPECT_TRUE(log.Contains("disconnected: Abuse")) << "the log says who and why";
  // Gone from the room at once; its packets are ignored until the transport lets go.
  EXPECT_EQ(logic.FindRoom("Duo")->playerCount(), 1);
  // The outbox never reports the connection as closed, so the logic still gets A's packets and
  // must not even count them.
  const uint64_t received = logic.stats().received;
  Transform(a, 1001);
  EXPECT_EQ(logic.stats().received, received);
}

TEST_F(RoomLogicTest, DisconnectsAClientThatKeepsSendingGarbage) {
  const ClientId a = Player("A");
  for (int i = 0; i < 200 && !outbox.disconnected.count(a); ++i) {
    // Ten packets a second stay far below the 120 that one burst may hold, so the disconnect comes
    // from their content and not from the rate.
    now += 0.1;
    // A correct version and kind, followed by a body that cannot be decoded.
    const net::Bytes junk = {net::kProtocolVersion, static_cast<uint8_t>(MessageKind::CreateRoom), 0xC1};
    logic.OnPacket(a, net::kControlChannel, junk, now);
  }
  EXPECT_EQ(outbox.disconnected[a], net::DisconnectCause::Abuse);
}

TEST_F(RoomLogicTest, RefusesConnectionsPastTheClientLimit) {
  // Fills the limit of 8 from Settings, so the next client is one too many.
  for (int i = 0; i < 8; ++i) Player("P" + std::to_string(i));
  const ClientId extra = Player("Extra");
  EXPECT_EQ(outbox.disconnected[extra], net::DisconnectCause::ServerFull);
  // Player sent the Hello all the same; a client that was turned away gets no answer to it.
  EXPECT_FALSE(Last(extra, MessageKind::Welcome));
}

}  // namespace
}  // namespace kerbside
