#pragma once
// The level scene of online free roam as the game builds it, against a real room server on
// a loopback port, with helpers to reach the lobby's panels and to bring other players in.

#include <string>

#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/PlayerPrefsManager.h"
#include "multiplayer/LobbyMainPanelTolv.h"
#include "multiplayer/PlayerListEntry.h"
#include "multiplayer/TolvNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/RoomTestKit.h"

namespace kerbside {

class OnlineLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    Constants::adsCounter = 0;
    RegisterGameContent(world.engine());
    Analytics::Initialise("test-key", "test-secret");
    RoomService::Current().SetServerAddress(server.address());
    PlayerPrefsManager::SetMultiplayer(multiplayer_);
    PlayerPrefsManager::SetSelectedLevel(25);
    SceneManager::LoadScene(2);
    world.StepSeconds(0.7f);
    lobby = FindObjectOfType<LobbyMainPanelTolv>(true);
    match = FindObjectOfType<TolvNetwork>(true);
    game = FindObjectOfType<GameControllerScript>();
    ASSERT_TRUE(lobby && match && game);
  }

  RoomService& service() { return RoomService::Current(); }
  // The object at a path from a scene root ("LobbyCanvas/LoginPanel"), active or not.
  static GameObject* At(const std::string& path) {
    for (const auto& go : Engine::Current().objects()) {
      if (go && !go->destroyRequested() && go->Path() == path) return go.get();
    }
    return nullptr;
  }
  static bool Shown(const std::string& path) {
    GameObject* go = At(path);
    return go && go->activeInHierarchy();
  }
  // Clicks the button at `path` as a player would; false when it cannot be reached.
  static bool Press(const std::string& path) {
    GameObject* go = At(path);
    Button* button = go ? go->GetComponent<Button>() : nullptr;
    return button && button->Click();
  }
  static std::string TextAt(const std::string& path) {
    GameObject* go = At(path);
    Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text>";
  }
  static InputField& Field(const std::string& path) { return *At(path)->GetComponent<InputField>(); }
  bool Until(const std::function<bool()>& done, double seconds = 5.0) { return StepWorldUntil(world, done, seconds); }
  // Lets the network answer for a moment.
  void Settle(double seconds = 0.2) { StepWorldFor(world, seconds); }

  bool Login() {
    if (!Press("LobbyCanvas/LoginPanel/LoginButton")) return false;
    return Until([&] { return Shown("LobbyCanvas/SelectionPanel"); });
  }
  // Creates a room through the create panel, with `limit` typed into the player limit.
  bool CreateRoom(const std::string& name, const std::string& limit = "") {
    if (!Press("LobbyCanvas/SelectionPanel/CreateRoomButton")) return false;
    Field("LobbyCanvas/CreateRoomPanel/RoomNameInputField").EnterText(name);
    Field("LobbyCanvas/CreateRoomPanel/MaxPlayersInputField").EnterText(limit);
    if (!Press("LobbyCanvas/CreateRoomPanel/CreateRoomButton")) return false;
    return Until([&] { return service().InRoom(); });
  }
  // Leaves the room from the lobby, brought back over the drive as a player would.
  bool Leave() {
    match->OpenAllClosedStuff();
    if (!Press("LobbyCanvas/InsideRoomPanel/LeaveGameButton")) return false;
    return Until([&] { return !service().InRoom() && Shown("LobbyCanvas/SelectionPanel"); });
  }
  // The player-list entry of `actor`, or nullptr.
  static PlayerListEntry* Entry(int actor) {
    GameObject* go = At("LobbyCanvas/InsideRoomPanel/PlayerListEntry" + std::to_string(actor));
    return go ? go->GetComponent<PlayerListEntry>() : nullptr;
  }
  bool StartShown() { return Shown("LobbyCanvas/InsideRoomPanel/StartGameButton"); }
  bool LobbyCanvasOn() { return At("LobbyCanvas")->GetComponent<Canvas>()->enabled(); }

  bool multiplayer_ = true;
  TestWorld world;
  LoopbackServer server;
  LobbyMainPanelTolv* lobby = nullptr;
  TolvNetwork* match = nullptr;
  GameControllerScript* game = nullptr;
};

}  // namespace kerbside
