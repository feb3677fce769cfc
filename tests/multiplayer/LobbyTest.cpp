// The lobby of online free roam against a real room server: logging in, creating rooms
// (player limits, default names), joining by name from the list and at random, the room
// list as rooms come, close and hide, ready marks and the master's start button, a master
// that leaves, leaving, disconnects and repeated clicks.

#include <regex>

#include "OnlineLevel.h"

namespace kerbside {
namespace {

using nlohmann::json;

// The fixture adds nothing to the online level's helpers; it gives these tests a suite of their
// own. Answers from the server arrive some frames later, so a test waits with Until for what
// should happen, and calls Settle before checking that something did not, to give a late answer
// time to show.
class LobbyTest : public OnlineLevel {};

TEST_F(LobbyTest, OpensOnTheLoginPanelWithARandomPlayerName) {
  EXPECT_TRUE(LobbyCanvasOn());
  EXPECT_TRUE(Shown("LobbyCanvas/LoginPanel"));
  EXPECT_FALSE(Shown("LobbyCanvas/SelectionPanel"));
  const std::string name = Field("LobbyCanvas/LoginPanel/PlayerNameInput").text();
  // The match covers the whole text, so the number lies between 1000 and 9999 and has no leading
  // zero.
  EXPECT_TRUE(std::regex_match(name, std::regex("Player [1-9][0-9]{3}"))) << name;
}

TEST_F(LobbyTest, AnEmptyNameIsRefusedAndNothingConnects) {
  Field("LobbyCanvas/LoginPanel/PlayerNameInput").EnterText("");
  ASSERT_TRUE(Press("LobbyCanvas/LoginPanel/LoginButton"));
  Settle();
  EXPECT_TRUE(world.LogContains("Player Name is invalid."));
  EXPECT_EQ(service().state(), ClientState::Disconnected);
  EXPECT_TRUE(Shown("LobbyCanvas/LoginPanel"));
  // The server's own count shows that no connection was made at all, which the client's state
  // alone could not tell from one opened and dropped again.
  EXPECT_EQ(server.Stats().connections, 0u);
}

TEST_F(LobbyTest, RepeatedClicksWhileARequestIsPendingSendNothingMore) {
  // Each press has to succeed, so it is not a disabled button that stops the repeats but the
  // request still pending.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("LobbyCanvas/LoginPanel/LoginButton"));
  ASSERT_TRUE(Until([&] { return Shown("LobbyCanvas/SelectionPanel"); }));
  Press("LobbyCanvas/SelectionPanel/CreateRoomButton");
  Field("LobbyCanvas/CreateRoomPanel/RoomNameInputField").EnterText("Once");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("LobbyCanvas/CreateRoomPanel/CreateRoomButton"));
  ASSERT_TRUE(Until([&] { return service().InRoom(); }));
  Settle();
  EXPECT_EQ(server.Stats().connections, 1u);
  EXPECT_EQ(server.Stats().rooms, 1u);
  EXPECT_FALSE(server.log().Contains("refused")) << "the server heard no second create";
}

TEST_F(LobbyTest, ThePlayerLimitIsReadAsAByteAndHeldToTwoToSix) {
  // The text has to fit a byte: "300" is above 255, so it counts as unreadable, like "abc" or no
  // text, and gives the minimum of 2 rather than the maximum of 6. "1" and "10" can be read, and
  // are then raised to 2 and lowered to 6.
  const struct {
    const char* typed;
    int players;
  } cases[] = {{"1", 2}, {"abc", 2}, {"300", 2}, {"", 2}, {"4", 4}, {"10", 6}};
  ASSERT_TRUE(Login());
  for (const auto& c : cases) {
    ASSERT_TRUE(CreateRoom(std::string("Limit ") + c.typed, c.typed)) << c.typed;
    EXPECT_EQ(service().CurrentRoom()->maxPlayers, c.players) << "\"" << c.typed << "\"";
    // The client is in one room at a time, so it has to be out of this one before the next case
    // creates its own.
    ASSERT_TRUE(Leave());
  }
}

TEST_F(LobbyTest, AnEmptyRoomNameMakesRoomAndFourDigits) {
  ASSERT_TRUE(Login());
  ASSERT_TRUE(CreateRoom(""));
  EXPECT_TRUE(std::regex_match(service().CurrentRoom()->name, std::regex("Room [1-9][0-9]{3}")))
      << service().CurrentRoom()->name;
  match->OpenAllClosedStuff();
  EXPECT_TRUE(Shown("LobbyCanvas/InsideRoomPanel"));
  EXPECT_EQ(TextAt("LobbyCanvas/InsideRoomPanel/RoomName"), service().CurrentRoom()->name);
  // Rows are named by actor number, and whoever creates the room is number 1. The assertion stops
  // the test here if the row was not made.
  ASSERT_NE(Entry(1), nullptr);
  EXPECT_EQ(TextAt("LobbyCanvas/InsideRoomPanel/PlayerListEntry1/PlayerNameText"),
            Field("LobbyCanvas/LoginPanel/PlayerNameInput").text());
}

TEST_F(LobbyTest, TheRoomListFollowsRoomsThatComeCloseAndHide) {
  TestPeer alpha("Alpha"), beta("Beta");
  ASSERT_TRUE(alpha.Connect(server.address()));
  // Alpha exists before the player logs in, so its row comes with the first list; Beta is created
  // while the panel is already open and has to arrive as an update.
  ASSERT_TRUE(alpha.Create("Alpha", 4));
  ASSERT_TRUE(Login());
  ASSERT_TRUE(Press("LobbyCanvas/SelectionPanel/RoomListButton"));
  const std::string list = "LobbyCanvas/RoomListPanel/RoomListContent/";
  ASSERT_TRUE(Until([&] { return Shown(list + "Alpha"); }));
  EXPECT_EQ(TextAt(list + "Alpha/RoomPlayersText"), "1 / 4");

  ASSERT_TRUE(beta.Connect(server.address()));
  ASSERT_TRUE(beta.Create("Beta", 3));
  ASSERT_TRUE(Until([&] { return Shown(list + "Beta"); })) << "a room never seen before is added";
  EXPECT_TRUE(Shown(list + "Alpha"));

  // Closing and hiding are tried on different rooms, so each has to remove a row without the
  // other's help.
  alpha.session().SetRoomOptions(false, std::nullopt);  // closed
  alpha.Pump();
  ASSERT_TRUE(Until([&] { return !Shown(list + "Alpha"); }));
  beta.session().SetRoomOptions(std::nullopt, false);  // hidden
  beta.Pump();
  ASSERT_TRUE(Until([&] { return !Shown(list + "Beta"); }));
  // The rooms must be gone from the cache as well, not just from the screen; otherwise a later
  // redraw from it could bring them back.
  EXPECT_TRUE(lobby->cachedRoomList.empty());

  ASSERT_TRUE(Press("LobbyCanvas/RoomListPanel/BackButton"));
  ASSERT_TRUE(Until([&] { return !service().InLobby(); }));
  EXPECT_TRUE(Shown("LobbyCanvas/SelectionPanel"));
}

TEST_F(LobbyTest, JoinsARoomFromTheListAndListsItsPlayers) {
  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  ASSERT_TRUE(host.Create("Duo", 2));
  // Set before the local player joins, so the host's mark has to be read from the properties a
  // player already has on joining; no later update will bring it.
  ASSERT_TRUE(host.session().SetLocalProperties({{"IsPlayerReady", true}}));
  host.Pump();
  ASSERT_TRUE(Login());
  ASSERT_TRUE(Press("LobbyCanvas/SelectionPanel/RoomListButton"));
  ASSERT_TRUE(Until([&] { return Shown("LobbyCanvas/RoomListPanel/RoomListContent/Duo"); }));
  ASSERT_TRUE(Press("LobbyCanvas/RoomListPanel/RoomListContent/Duo/JoinRoomButton"));
  ASSERT_TRUE(Until([&] { return service().InRoom(); }));
  // The host entered first and is number 1, so the joining player gets 2, which is also the number
  // in its row's name.
  EXPECT_EQ(service().LocalPlayer().actorNumber, 2);
  EXPECT_FALSE(service().InLobby()) << "joining a room leaves the lobby";

  match->OpenAllClosedStuff();
  ASSERT_TRUE(Entry(1) && Entry(2));
  EXPECT_EQ(TextAt("LobbyCanvas/InsideRoomPanel/PlayerListEntry1/PlayerNameText"), "Host");
  EXPECT_TRUE(Entry(1)->ready()) << "the host's ready mark from its properties";
  EXPECT_FALSE(Shown("LobbyCanvas/InsideRoomPanel/PlayerListEntry1/ReadyToggle")) << "only the local player's row";
  EXPECT_TRUE(Shown("LobbyCanvas/InsideRoomPanel/PlayerListEntry2/ReadyToggle"));
  // The default is true, the opposite of what is expected, so a missing property fails the check
  // just as a wrong value would.
  EXPECT_EQ(service().LocalPlayer().customProperties.value("PlayerLoadedLevel", true), false);
}

TEST_F(LobbyTest, JoinsARandomRoomOrMakesOneWhenNoneIsFree) {
  ASSERT_TRUE(Login());
  // No room is open yet, so the random join finds nothing and the client has to create one, with a
  // default name and the full six places.
  ASSERT_TRUE(Press("LobbyCanvas/SelectionPanel/JoinRandomRoomButton"));
  EXPECT_TRUE(Shown("LobbyCanvas/JoinRandomRoomPanel"));
  ASSERT_TRUE(Until([&] { return service().InRoom(); }));
  EXPECT_TRUE(std::regex_match(service().CurrentRoom()->name, std::regex("Room [0-9]{4}")));
  EXPECT_EQ(service().CurrentRoom()->maxPlayers, 6);
  // Out of its own room, the player can try again, this time with a host's room to find.
  ASSERT_TRUE(Leave());

  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  ASSERT_TRUE(host.Create("Open One", 3));
  match->OpenAllClosedStuff();
  ASSERT_TRUE(Press("LobbyCanvas/SelectionPanel/JoinRandomRoomButton"));
  ASSERT_TRUE(Until([&] { return service().InRoom(); }));
  EXPECT_EQ(service().CurrentRoom()->name, "Open One");
}

TEST_F(LobbyTest, TheMasterSeesTheStartButtonOnceEveryPlayerIsReady) {
  ASSERT_TRUE(Login());
  ASSERT_TRUE(CreateRoom("Trio", "3"));
  TestPeer second("Second"), third("Third");
  // The peers join one after the other, so second becomes actor 2 and third actor 3, the numbers
  // used to look up their rows below.
  for (TestPeer* peer : {&second, &third}) {
    ASSERT_TRUE(peer->Connect(server.address()));
    ASSERT_TRUE(peer->Join("Trio"));
  }
  match->OpenAllClosedStuff();
  ASSERT_TRUE(Until([&] { return Entry(2) && Entry(3); }));
  // The local player's toggle, then one of the two others: two of three are ready.
  ASSERT_TRUE(At("LobbyCanvas/InsideRoomPanel/PlayerListEntry1/ReadyToggle")->GetComponent<Toggle>()->Click());
  second.session().SetLocalProperties({{"IsPlayerReady", true}});
  second.Pump();
  // Both marks are awaited before the start button is checked, so its absence comes from the third
  // player not being ready and not from an update still on its way.
  ASSERT_TRUE(Until([&] { return Entry(2)->ready() && Entry(1)->ready(); }));
  Settle();
  EXPECT_FALSE(StartShown());
  third.session().SetLocalProperties({{"IsPlayerReady", true}});
  third.Pump();
  ASSERT_TRUE(Until([&] { return StartShown(); }));
  // A ready mark that is not a bool reads as not ready.
  third.session().SetLocalProperties({{"IsPlayerReady", "yes"}});
  third.Pump();
  // The button has to disappear again: readiness is judged anew when a property changes, not fixed
  // once everyone has been ready.
  ASSERT_TRUE(Until([&] { return !StartShown(); }));
  EXPECT_FALSE(Entry(3)->ready());
}

TEST_F(LobbyTest, AnotherPlayerNeverSeesTheStartButtonUntilTheMasterLeavesIt) {
  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  ASSERT_TRUE(host.Create("Duo", 2));
  host.session().SetLocalProperties({{"IsPlayerReady", true}});
  host.Pump();
  ASSERT_TRUE(Login());
  ASSERT_TRUE(service().JoinRoom("Duo"));
  ASSERT_TRUE(Until([&] { return service().InRoom(); }));
  match->OpenAllClosedStuff();
  // The host is number 1 and already ready, so this toggle removes the last reason for a hidden
  // start button other than not being the master.
  At("LobbyCanvas/InsideRoomPanel/PlayerListEntry2/ReadyToggle")->GetComponent<Toggle>()->Click();
  ASSERT_TRUE(Until([&] { return Entry(2)->ready(); }));
  Settle();
  EXPECT_FALSE(StartShown()) << "everyone is ready, but this player is not the master";
  host.session().LeaveRoom(false);
  host.Pump();
  // The role passes on only after the server has handled the host's departure. No further toggle
  // is pressed, so the change of master alone has to bring up the button.
  ASSERT_TRUE(Until([&] { return service().IsMasterClient(); }));
  EXPECT_TRUE(Until([&] { return StartShown(); })) << "the new master is the only player, and ready";
  EXPECT_EQ(Entry(1), nullptr) << "the leaver's row is gone";
}

TEST_F(LobbyTest, LeavingTheRoomGoesBackToTheSelectionAndDropsThePlayerList) {
  ASSERT_TRUE(Login());
  ASSERT_TRUE(CreateRoom("Solo"));
  ASSERT_TRUE(lobby->playerListEntries.has_value());
  ASSERT_TRUE(Leave());
  EXPECT_FALSE(lobby->playerListEntries.has_value()) << "absent until the next join";
  // A destroyed object can still be around until the frame ends, so one step passes before the row
  // is looked for.
  world.Step();
  EXPECT_EQ(Entry(1), nullptr);
}

TEST_F(LobbyTest, ADisconnectReturnsToTheLoginWithANoticeAndEmptyLists) {
  TestPeer host("Host");
  ASSERT_TRUE(host.Connect(server.address()));
  // Gives the player something to list, so that the empty lists at the end show a clearing and not
  // lists that were never filled.
  ASSERT_TRUE(host.Create("Listed"));
  ASSERT_TRUE(Login());
  ASSERT_TRUE(Press("LobbyCanvas/SelectionPanel/RoomListButton"));
  ASSERT_TRUE(Until([&] { return !lobby->cachedRoomList.empty(); }));
  server.Stop();
  ASSERT_TRUE(Until([&] { return Shown("LobbyCanvas/LoginPanel"); }));
  EXPECT_EQ(TextAt("LobbyCanvas/LoginPanel/Notice"), "The room server has shut down.");
  EXPECT_TRUE(Shown("LobbyCanvas/LoginPanel/Notice"));
  EXPECT_TRUE(lobby->cachedRoomList.empty());
  EXPECT_TRUE(lobby->roomListEntries.empty());
}

TEST_F(LobbyTest, AFailedConnectionReturnsToTheLoginSoThePlayerCanTryAgain) {
  // A short timeout keeps the wait brief; the server is stopped before the first press, so the
  // attempt has nobody to answer it.
  service().SetConnectTimeout(0.3f);
  const std::string address = server.address();
  server.Stop();
  ASSERT_TRUE(Press("LobbyCanvas/LoginPanel/LoginButton"));
  ASSERT_TRUE(Until([&] { return Shown("LobbyCanvas/LoginPanel/Notice"); }));
  EXPECT_EQ(TextAt("LobbyCanvas/LoginPanel/Notice"), "Could not reach the room server.");
  EXPECT_EQ(service().state(), ClientState::Disconnected) << "a new attempt may begin";
  // Checks only that the button accepts another press after the failure; the outcome of this
  // second attempt is not awaited.
  EXPECT_TRUE(Press("LobbyCanvas/LoginPanel/LoginButton"));
}

TEST_F(LobbyTest, RepeatedAndMissingPlayerNoticesAreHarmless) {
  ASSERT_TRUE(Login());
  ASSERT_TRUE(CreateRoom("Solo"));
  // Held by value, so the notices below can go on using the same player whatever happens to the
  // service's own record.
  const NetPlayer me = service().LocalPlayer();
  lobby->OnPlayerEnteredRoom(me);  // listed already: replaced, not doubled
  lobby->OnPlayerEnteredRoom(me);
  world.Step();
  // Counts the rows themselves, since a lookup by name could not reveal a double. A replaced row
  // may still hang under the panel until its destruction takes effect, so those already marked for
  // it are left out.
  size_t rows = 0;
  for (Transform* child : At("LobbyCanvas/InsideRoomPanel")->transform().children()) {
    rows += child->gameObject().name() == "PlayerListEntry1" && !child->gameObject().destroyRequested() ? 1 : 0;
  }
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(lobby->playerListEntries->size(), 1u);

  // Notices about players never listed, and with no list at all.
  NetPlayer stranger{9, "Stranger", json::object(), false};
  lobby->OnPlayerLeftRoom(stranger);
  lobby->OnPlayerPropertiesUpdate(stranger, {{"IsPlayerReady", true}});
  // From here the list is absent, as it is outside a room. The two notices then differ: a
  // departure has nothing to remove and leaves it absent, while a property update creates it.
  lobby->playerListEntries.reset();
  lobby->OnPlayerLeftRoom(me);
  EXPECT_FALSE(lobby->playerListEntries.has_value());
  lobby->OnPlayerPropertiesUpdate(me, {{"IsPlayerReady", true}});
  EXPECT_TRUE(lobby->playerListEntries.has_value()) << "made when missing";
}

}  // namespace
}  // namespace kerbside
