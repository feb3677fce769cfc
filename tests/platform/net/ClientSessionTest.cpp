// The client session on its own, fed the server's packets by hand: requests that cannot be
// made send nothing, repeated requests while one is unanswered send nothing more, and the
// server's messages build the room model and its events; what makes no sense is dropped.

#include <gtest/gtest.h>

#include "platform/net/client/ClientSession.h"

namespace kerbside {
namespace {

using net::MessageKind;
using nlohmann::json;

// Drives a ClientSession without a network. Receive encodes a server message and hands it to
// OnPacket, while TakeOutgoing and TakeEvents show what the session wants to send and report.
// Welcome and Joined bring the session to the state most tests start from, and must be called in
// that order. Both queues are emptied by being read, so the helpers drain them at fixed points and
// later counts cover just the step under test.
class ClientSessionTest : public ::testing::Test {
 protected:
  // Connected and welcomed, with the hello already taken.
  void Welcome() {
    // A failed ASSERT returns from this helper but not from the test that called it, which goes on
    // with a session that is not ready.
    ASSERT_TRUE(session.BeginConnect());
    session.OnTransportConnected();
    // The hello is queued as soon as the transport is up. Reading it here also empties the queue,
    // so later packet counts start from zero.
    ASSERT_EQ(Kinds(), std::vector<uint8_t>{static_cast<uint8_t>(MessageKind::Hello)});
    Receive(MessageKind::Welcome, net::WelcomeBody{"test"}.Body());
    ASSERT_TRUE(session.connected());
    session.TakeEvents();
  }
  void Receive(MessageKind kind, const json& body) {
    session.OnPacket(net::EncodeControl(kind, body), net::kControlChannel);
  }
  // The kinds of the packets queued since the last call.
  std::vector<uint8_t> Kinds() {
    std::vector<uint8_t> kinds;
    // In an encoded control message the byte at index 1 holds the kind.
    for (const OutgoingPacket& p : session.TakeOutgoing()) kinds.push_back(p.bytes[1]);
    return kinds;
  }
  // Joins "Duo" as actor `actor` with the given players (actor 1 is the master).
  void Joined(int actor, std::vector<net::PlayerInfo> players, std::vector<net::ObjectInfo> objects = {}) {
    // The request must come first: a RoomJoined that answers no request is dropped as malformed.
    ASSERT_TRUE(session.JoinRoom("Duo"));
    Kinds();
    net::RoomJoinedBody joined;
    // The player count is read here, before the list is moved into the body below.
    joined.room = {"Duo", true, true, false, static_cast<int>(players.size()), 4};
    joined.actor = actor;
    joined.master = 1;
    joined.players = std::move(players);
    joined.objects = std::move(objects);
    Receive(MessageKind::RoomJoined, joined.Body());
    ASSERT_TRUE(session.inRoom());
  }
  template <class E>
  std::vector<E> Events() {
    // This takes all waiting events and drops those of other types, so a test that needs several
    // types from one step must call TakeEvents itself.
    std::vector<E> found;
    for (ClientEvent& e : session.TakeEvents()) {
      if (E* event = std::get_if<E>(&e)) found.push_back(*event);
    }
    return found;
  }

  ClientSession session;
};

TEST_F(ClientSessionTest, RefusesRequestsBeforeTheWelcome) {
  EXPECT_FALSE(session.JoinLobby());
  EXPECT_FALSE(session.CreateRoom("Duo", {}));
  EXPECT_FALSE(session.JoinRandomRoom());
  EXPECT_FALSE(session.Instantiate("Crate", {0, 0, 0}, {0, 0, 0, 1}));
  // The four refused requests above do not spoil the session, and connecting still works.
  ASSERT_TRUE(session.BeginConnect());
  EXPECT_FALSE(session.BeginConnect()) << "a second connect while the first is under way";
  session.OnTransportConnected();
  EXPECT_FALSE(session.JoinRoom("Duo")) << "introduced but not yet welcomed";
  // The refused calls queued nothing, before or after the transport came up, so the hello stands
  // alone.
  EXPECT_EQ(Kinds(), std::vector<uint8_t>{static_cast<uint8_t>(MessageKind::Hello)});
}

TEST_F(ClientSessionTest, SendsOneRequestWhileItsAnswerIsPending) {
  Welcome();
  EXPECT_TRUE(session.CreateRoom("Duo", {}));
  EXPECT_FALSE(session.CreateRoom("Duo", {}));
  // Creating a room and joining one at random wait on each other: a random join is refused while
  // the create is unanswered.
  EXPECT_FALSE(session.JoinRandomRoom());
  EXPECT_TRUE(session.pending(MessageKind::CreateRoom));
  EXPECT_EQ(Kinds().size(), 1u);
  // A refusal lets the next request through.
  Receive(MessageKind::OperationFailed,
          net::FailedBody{static_cast<uint8_t>(MessageKind::CreateRoom), net::ErrorCode::RoomExists, "taken"}.Body());
  auto failed = Events<netevent::OperationFailed>();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].code, net::ErrorCode::RoomExists);
  // The failure named CreateRoom as the operation, which cleared the pending mark.
  EXPECT_TRUE(session.JoinRandomRoom());
  EXPECT_EQ(Kinds().size(), 1u);
}

TEST_F(ClientSessionTest, BuildsTheRoomFromTheSnapshotAndItsChanges) {
  Welcome();
  Joined(2, {{1, "Host", {{"IsPlayerReady", true}}}, {2, "Guest", json::object()}},
         {{1001, 1, "Hatchback", {1, 0, 2}, {0, 0, 0, 1}}});
  std::vector<ClientEvent> events = session.TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  // Objects that were there before the join are reported ahead of JoinedRoom, so code handling
  // that event can already have them.
  ASSERT_TRUE(std::holds_alternative<netevent::ObjectInstantiated>(events[0])) << "earlier objects come first";
  EXPECT_TRUE(std::holds_alternative<netevent::JoinedRoom>(events[1]));
  // The snapshot names actor 1 as master and this client is actor 2.
  EXPECT_FALSE(session.isMasterClient());
  EXPECT_EQ(session.localPlayer().actorNumber, 2);

  Receive(MessageKind::PlayerEntered, net::PlayerBody{{3, "Third", json::object()}}.Body());
  Receive(MessageKind::PropertiesChanged, net::ChangedBody{3, {{"IsPlayerReady", true}}}.Body());
  Receive(MessageKind::PlayerLeft, net::ActorBody{1}.Body());
  Receive(MessageKind::MasterChanged, net::ActorBody{2}.Body());
  events = session.TakeEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(std::get<netevent::PlayerEntered>(events[0]).player.nickName, "Third");
  EXPECT_EQ(std::get<netevent::PropertiesUpdated>(events[1]).changed, (json{{"IsPlayerReady", true}}));
  // Actor 1 is no longer in the room model by now, so the event itself has to carry the player's
  // details.
  EXPECT_EQ(std::get<netevent::PlayerLeft>(events[2]).player.nickName, "Host");
  EXPECT_EQ(std::get<netevent::MasterSwitched>(events[3]).newMaster.actorNumber, 2);
  const NetRoom& room = *session.room();
  // Two from the snapshot, plus actor 3, minus actor 1.
  EXPECT_EQ(room.players.size(), 2u);
  EXPECT_EQ(room.Player(3)->customProperties, (json{{"IsPlayerReady", true}}));
  // The role follows the MasterChanged message, which now names this client's own actor.
  EXPECT_TRUE(session.isMasterClient());
}

TEST_F(ClientSessionTest, DropsServerMessagesThatMakeNoSenseHere) {
  Welcome();
  Receive(MessageKind::PlayerEntered, net::PlayerBody{{3, "Third", json::object()}}.Body());  // in no room
  Receive(MessageKind::RoomJoined, net::RoomJoinedBody{}.Body());                            // asked for none
  Joined(1, {{1, "Host", json::object()}});
  session.TakeEvents();
  Receive(MessageKind::PlayerLeft, net::ActorBody{7}.Body());                              // never here
  Receive(MessageKind::MasterChanged, net::ActorBody{9}.Body());                           // not a player
  // The view's owner would be actor 5, who is not in the room.
  Receive(MessageKind::Instantiated, net::ObjectBody{{5001, 5, "Crate", {}, {0, 0, 0, 1}}}.Body());  // no owner
  // A single byte is too short to hold a kind.
  session.OnPacket(net::Bytes{1}, net::kControlChannel);
  session.OnPacket(net::Bytes{9, 9, 9}, net::kControlChannel);
  session.OnPacket(net::EncodeControl(MessageKind::Hello, json::object()), net::kControlChannel);  // a request
  // Two messages before the join and six after it; the valid join between them does not add to the
  // count.
  EXPECT_EQ(session.malformedCount(), 8);
  // A dropped message raises no event, and the single player left below shows that the model did
  // not change either.
  EXPECT_TRUE(session.TakeEvents().empty());
  EXPECT_EQ(session.room()->players.size(), 1u);
}

TEST_F(ClientSessionTest, OnlyAnOwnerSendsUpdatesOrDestroys) {
  Welcome();
  Joined(2, {{1, "Host", json::object()}, {2, "Guest", json::object()}}, {{1001, 1, "Crate", {}, {0, 0, 0, 1}}});
  std::optional<uint32_t> mine = session.Instantiate("Crate", {1, 2, 3}, {0, 0, 0, 1});
  ASSERT_TRUE(mine);
  // View numbers are the actor number times 1000 plus a running count, so actor 2 gets 2001 and
  // then 2002, while 1001 belongs to actor 1. Clients can thus number their objects without asking
  // the server.
  EXPECT_EQ(*mine, 2001u) << "actor 2's first view";
  EXPECT_EQ(*session.Instantiate("Crate", {}, {0, 0, 0, 1}), 2002u);
  // Clears the two instantiate requests, so the packets counted below are those of the update and
  // the destroy.
  Kinds();
  net::TransformRecord theirs;
  theirs.viewId = 1001;
  EXPECT_FALSE(session.SendTransform(theirs));
  EXPECT_FALSE(session.Destroy(1001));
  // Asking for the object for oneself is refused too: a transfer has to come from the current
  // owner.
  EXPECT_FALSE(session.TransferOwnership(1001, 2));
  net::TransformRecord own;
  own.viewId = 2001;
  EXPECT_TRUE(session.SendTransform(own));
  EXPECT_TRUE(session.Destroy(2001));
  // Two packets for five attempts: the three refused ones on view 1001 queued nothing.
  std::vector<OutgoingPacket> out = session.TakeOutgoing();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].channel, net::kTransformChannel);
  // Transform updates travel unreliably on a channel of their own, apart from the control
  // messages.
  EXPECT_FALSE(out[0].reliable);
  EXPECT_EQ(out[1].bytes[1], static_cast<uint8_t>(MessageKind::Destroy));
}

TEST_F(ClientSessionTest, LeavingOrLosingTheRoomRemovesEveryObjectHere) {
  Welcome();
  Joined(2, {{1, "Host", json::object()}, {2, "Guest", json::object()}}, {{1001, 1, "Crate", {}, {0, 0, 0, 1}}});
  // Adds an object of this client's own, so that leaving has to clear both a foreign view and a
  // local one.
  ASSERT_TRUE(session.Instantiate("Crate", {}, {0, 0, 0, 1}));
  session.TakeEvents();
  ASSERT_TRUE(session.LeaveRoom(true));
  EXPECT_FALSE(session.LeaveRoom(true)) << "already leaving";
  Receive(MessageKind::RoomLeft, json::object());
  std::vector<uint32_t> gone;
  for (const auto& e : Events<netevent::ObjectDestroyed>()) gone.push_back(e.view);
  // Both views are reported as destroyed, although the server sent no message about either of
  // them.
  EXPECT_EQ(gone, (std::vector<uint32_t>{1001, 2001}));
  EXPECT_FALSE(session.inRoom());

  // Joins again on the same session with a new actor number, which works only if leaving has
  // cleared the old room and the pending request.
  Joined(3, {{1, "Host", json::object()}, {3, "Guest", json::object()}}, {{1001, 1, "Crate", {}, {0, 0, 0, 1}}});
  session.TakeEvents();
  session.OnTransportDisconnected(net::DisconnectCause::ServerShutdown);
  std::vector<ClientEvent> events = session.TakeEvents();
  // One object, then the room, then the connection: the session takes things down from the inside
  // out, so handlers hear of the lost objects before the lost room.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<netevent::ObjectDestroyed>(events[0]));
  EXPECT_TRUE(std::holds_alternative<netevent::LeftRoom>(events[1]));
  ASSERT_TRUE(std::holds_alternative<netevent::Disconnected>(events[2]));
  EXPECT_EQ(std::get<netevent::Disconnected>(events[2]).cause, net::DisconnectCause::ServerShutdown);
}

TEST_F(ClientSessionTest, KeepsPropertiesOutsideARoomAndBringsThemToTheNextJoin) {
  Welcome();
  // Returns true without sending anything, because the values are stored for the next room.
  ASSERT_TRUE(session.SetLocalProperties({{"IsPlayerReady", false}}));
  EXPECT_TRUE(session.TakeOutgoing().empty()) << "outside a room nothing is sent";
  // An array is not accepted as a property value. The refusal leaves the stored properties as they
  // were, which the comparison at the end confirms.
  EXPECT_FALSE(session.SetLocalProperties({{"list", json::array()}}));
  ASSERT_TRUE(session.CreateRoom("Duo", {}));
  std::vector<OutgoingPacket> out = session.TakeOutgoing();
  ASSERT_EQ(out.size(), 1u);
  // Decodes the whole packet instead of looking at its kind, since the properties travel in the
  // body of the create request.
  std::optional<net::ControlMessage> create = net::DecodeControl(out[0].bytes, net::Limits::kClientControlBytes);
  ASSERT_TRUE(create);
  EXPECT_EQ(create->body["props"], (json{{"IsPlayerReady", false}}));
}

}  // namespace
}  // namespace kerbside
