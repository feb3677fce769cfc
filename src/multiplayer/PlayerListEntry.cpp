/*
 * Ties one list row to an actor number and keeps ready_, the mark and the toggle in step. A press
 * travels out as a player property and leaves ready_ and the mark as they are until SetPlayerReady
 * is called. Initialize has to run first, since presses are checked against the number it stores.
 */
#include "multiplayer/PlayerListEntry.h"

#include "multiplayer/LobbyMainPanelTolv.h"
#include "platform/engine/SceneQueries.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kerbside {

void PlayerListEntry::Initialize(int actorNumber, const std::string& playerName) {
  actor_ = actorNumber;
  if (Text* label = PlayerNameText.get()) label->text = playerName;
  const bool local = RoomService::Current().LocalPlayer().actorNumber == actorNumber;
  if (Toggle* toggle = PlayerReadyToggle.get()) {
    toggle->gameObject().SetActive(local);
    // Set without notifying, so filling a row does not run OnReadyToggled and publish a state
    // nobody chose.
    toggle->SetIsOnWithoutNotify(false);
  }
  SetPlayerReady(false);
}

void PlayerListEntry::SetPlayerReady(bool ready) {
  ready_ = ready;
  if (GameObject* mark = PlayerReadyMark.get()) mark->SetActive(ready);
  if (Toggle* toggle = PlayerReadyToggle.get()) toggle->SetIsOnWithoutNotify(ready);
}

void PlayerListEntry::OnReadyToggled(bool ready) {
  RoomService& service = RoomService::Current();
  // Drops a toggle change on another player's row, which would otherwise overwrite the local
  // player's own property.
  if (service.LocalPlayer().actorNumber != actor_) return;
  service.SetLocalPlayerProperties({{kPlayerReady, ready}});
  if (LobbyMainPanelTolv* lobby = FindObjectOfType<LobbyMainPanelTolv>()) lobby->LocalPlayerPropertiesUpdated();
}

void PlayerListEntry::Bind(Bindings& b) {
  b.Add("SetPlayerReady", &PlayerListEntry::SetPlayerReady);
  b.Add("OnReadyToggled", &PlayerListEntry::OnReadyToggled);
}

nlohmann::json PlayerListEntry::Inspect() const {
  auto j = Behaviour::Inspect();
  j["actorNumber"] = actor_;
  j["ready"] = ready_;
  return j;
}

}  // namespace kerbside
