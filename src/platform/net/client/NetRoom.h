#pragma once
// The room a client is in: its name, limits and flags, its players in actor order, the
// master client and the networked objects that live in it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/client/NetPlayer.h"
#include "platform/net/wire/Messages.h"

namespace kerbside {

struct NetRoom {
  std::string name;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  int masterActor = 0;
  int localActor = 0;
  std::map<int, NetPlayer> players;              // by actor number, so in join order
  std::map<uint32_t, net::ObjectInfo> objects;  // by view id

  const NetPlayer* Player(int actor) const {
    auto it = players.find(actor);
    return it == players.end() ? nullptr : &it->second;
  }
  std::vector<NetPlayer> PlayerList() const {
    std::vector<NetPlayer> list;
    for (const auto& [actor, player] : players) list.push_back(player);
    return list;
  }
};

}  // namespace kerbside
