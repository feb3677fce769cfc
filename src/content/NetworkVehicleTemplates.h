#pragma once
// The networked vehicle templates of online free roam: the driving template of each
// catalogue vehicle, networked (NetworkObject, NetworkTransform at 20 Hz, NetworkedVehicle),
// registered under the room service's folder as "Networked/<name without spaces>".

#include <string>
#include <vector>

#include "content/ContentData.h"

namespace kerbside {

class NetworkVehicleTemplates {
 public:
  // The template name of a catalogue vehicle ("City Bus" -> "CityBus").
  static std::string NameOf(const VehicleEntry& entry);
  // Registers a template per catalogue vehicle; returns their names in catalogue order.
  static std::vector<std::string> Register();
};

}  // namespace kerbside
