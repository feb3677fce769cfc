#pragma once
// One row of the lobby's room list: the room's name and how full it is; pressing its join
// button joins that room.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Text;

class RoomListEntry : public Behaviour {
 public:
  Ref<Text> RoomNameText;
  Ref<Text> RoomPlayersText;

  void Initialize(const std::string& name, int currentPlayers, int maxPlayers);
  // Bound to the entry's join button.
  void OnJoinRoomButtonClicked();

  const std::string& roomName() const { return roomName_; }
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  std::string roomName_;
};

}  // namespace kerbside
