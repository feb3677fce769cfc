#pragma once
// A player of the current room as a client sees it: the actor number the server gave it
// (never reused within a room), its nickname and its custom properties.

#include <string>

#include <nlohmann/json.hpp>

namespace kerbside {

struct NetPlayer {
  int actorNumber = 0;
  std::string nickName;
  nlohmann::json customProperties = nlohmann::json::object();
  bool isLocal = false;
};

}  // namespace kerbside
