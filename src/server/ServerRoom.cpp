/*
 * Keeps a room's membership, picks its master and summarises it for the lobby. Actor numbers come
 * from a counter that only rises, and players are appended, so the member list is sorted by actor
 * without any sorting; choosing the next master relies on that.
 */
#include "server/ServerRoom.h"

#include <algorithm>

namespace kerbside {

ServerRoom::ServerRoom(std::string name, int maxPlayers, bool isOpen, bool isVisible)
    : name_(std::move(name)), maxPlayers_(maxPlayers), isOpen_(isOpen), isVisible_(isVisible) {}

int ServerRoom::Add(ClientId client) {
  const int actor = nextActor_++;
  members_.push_back({actor, client});
  // 0 means no master, which also holds once a room has emptied: after actors 1 and 2 leave, the
  // next player is actor 3 and master.
  if (masterActor_ == 0) masterActor_ = actor;
  return actor;
}

bool ServerRoom::Remove(int actor) {
  std::erase_if(members_, [actor](const RoomMember& m) { return m.actor == actor; });
  if (actor != masterActor_) return false;
  // Members stay in actor order, so the first is the lowest.
  masterActor_ = members_.empty() ? 0 : members_.front().actor;
  // When the last player leaves, nobody takes over, so the result is false although the master
  // went.
  return !members_.empty();
}

bool ServerRoom::HasActor(int actor) const {
  return std::any_of(members_.begin(), members_.end(), [actor](const RoomMember& m) { return m.actor == actor; });
}

std::vector<ClientId> ServerRoom::Clients(ClientId except) const {
  std::vector<ClientId> out;
  out.reserve(members_.size());
  for (const RoomMember& m : members_) {
    if (m.client != except) out.push_back(m.client);
  }
  return out;
}

size_t ServerRoom::ObjectsOf(int actor) const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                           [actor](const auto& entry) { return entry.second.owner == actor; }));
}

net::RoomInfo ServerRoom::Info(bool removed) const {
  net::RoomInfo info;
  info.name = name_;
  info.isOpen = isOpen_;
  info.isVisible = isVisible_;
  // A hidden room is reported as removed too, even while it still has players.
  info.removedFromList = removed || !isVisible_;
  info.playerCount = playerCount();
  info.maxPlayers = maxPlayers_;
  return info;
}

}  // namespace kerbside
