#pragma once
// One row of the room's player list: the player's name and a ready mark. The local
// player's row carries the ready toggle, which sets its "IsPlayerReady" for every player.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Text;
class Toggle;

class PlayerListEntry : public Behaviour {
 public:
  static constexpr const char* kPlayerReady = "IsPlayerReady";
  static constexpr const char* kPlayerLoadedLevel = "PlayerLoadedLevel";

  Ref<Text> PlayerNameText;
  Ref<GameObject> PlayerReadyMark;
  Ref<Toggle> PlayerReadyToggle;

  // The toggle is shown only when `actorNumber` is the local player.
  void Initialize(int actorNumber, const std::string& playerName);
  void SetPlayerReady(bool ready);
  // Bound to the ready toggle: shares the new state and lets the lobby refresh its start button.
  void OnReadyToggled(bool ready);

  int actorNumber() const { return actor_; }
  bool ready() const { return ready_; }
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  int actor_ = 0;
  bool ready_ = false;
};

}  // namespace kerbside
