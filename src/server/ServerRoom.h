#pragma once
// One room on the room server: its name, player limit and flags, its players in the order
// they came (each with the actor number it was given, never reused in this room), the master
// client and the networked objects that live in it with their last known place.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/wire/Messages.h"

namespace kerbside {

using ClientId = uint32_t;

struct RoomMember {
  int actor = 0;
  ClientId client = 0;
};

class ServerRoom {
 public:
  ServerRoom(std::string name, int maxPlayers, bool isOpen, bool isVisible);

  const std::string& name() const { return name_; }
  int maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return isOpen_; }
  bool isVisible() const { return isVisible_; }
  void SetOpen(bool open) { isOpen_ = open; }
  void SetVisible(bool visible) { isVisible_ = visible; }
  bool full() const { return static_cast<int>(members_.size()) >= maxPlayers_; }
  bool empty() const { return members_.empty(); }
  int playerCount() const { return static_cast<int>(members_.size()); }
  int masterActor() const { return masterActor_; }

  // Adds a player and returns its new actor number; the first player becomes the master.
  int Add(ClientId client);
  // Removes a player; when it was the master, the player with the lowest actor number left
  // becomes master and true is returned.
  bool Remove(int actor);
  const std::vector<RoomMember>& members() const { return members_; }
  bool HasActor(int actor) const;
  // The clients of the room, but `except` (0 for none).
  std::vector<ClientId> Clients(ClientId except = 0) const;

  std::map<uint32_t, net::ObjectInfo>& objects() { return objects_; }
  const std::map<uint32_t, net::ObjectInfo>& objects() const { return objects_; }
  size_t ObjectsOf(int actor) const;

  // The room as the lobby lists it; `removed` for a room that is gone.
  net::RoomInfo Info(bool removed = false) const;

 private:
  std::string name_;
  int maxPlayers_;
  bool isOpen_;
  bool isVisible_;
  int nextActor_ = 1;
  int masterActor_ = 0;
  std::vector<RoomMember> members_;
  std::map<uint32_t, net::ObjectInfo> objects_;
};

}  // namespace kerbside
