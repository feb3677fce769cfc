/*
 * Shows a room's name and occupancy and keeps the name, which is the key the join press sends to
 * the room service, so Initialize must come before the button is used.
 */
#include "multiplayer/RoomListEntry.h"

#include <fmt/format.h>

#include "platform/net/RoomService.h"
#include "platform/ui/Text.h"

namespace kerbside {

void RoomListEntry::Initialize(const std::string& name, int currentPlayers, int maxPlayers) {
  roomName_ = name;
  if (Text* label = RoomNameText.get()) label->text = name;
  // For 2 players and a limit of 4 this gives "2 / 4".
  if (Text* count = RoomPlayersText.get()) count->text = fmt::format("{0} / {1}", currentPlayers, maxPlayers);
}

void RoomListEntry::OnJoinRoomButtonClicked() { RoomService::Current().JoinRoom(roomName_); }

void RoomListEntry::Bind(Bindings& b) { b.Add("OnJoinRoomButtonClicked", &RoomListEntry::OnJoinRoomButtonClicked); }

nlohmann::json RoomListEntry::Inspect() const {
  auto j = Behaviour::Inspect();
  j["roomName"] = roomName_;
  return j;
}

}  // namespace kerbside
