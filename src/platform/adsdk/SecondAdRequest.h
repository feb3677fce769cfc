#pragma once
// What the second ad network is told with every load: the devices that get test ads, the
// content's keywords, whether the app is directed at children, extra key-value pairs and the
// player's consent. It carries nothing about the player that the player did not give.

#include <map>
#include <string>
#include <vector>

namespace kerbside {

struct SecondAdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  bool tagForChildDirectedTreatment = false;
  std::map<std::string, std::string> extras;
  int consent = 0;
};

}  // namespace kerbside
