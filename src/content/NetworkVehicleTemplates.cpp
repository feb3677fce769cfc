/*
 * Walks the vehicle catalogue and gives Resources one prefab per entry, each holding a build
 * function rather than a finished car. The stripped name is both the last part of the resource
 * path and the value returned.
 */
#include "content/NetworkVehicleTemplates.h"

#include <algorithm>

#include "content/VehicleTemplates.h"
#include "multiplayer/NetworkedVehicle.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/RoomService.h"

namespace kerbside {

std::string NetworkVehicleTemplates::NameOf(const VehicleEntry& entry) {
  std::string name = entry.name;
  // Two entries that differ only in their spaces get the same name, and so the same path.
  std::erase(name, ' ');
  return name;
}

std::vector<std::string> NetworkVehicleTemplates::Register() {
  std::vector<std::string> names;
  for (const VehicleEntry& entry : ContentData::Vehicles()) {
    const std::string name = NameOf(entry);
    const std::string path = std::string(RoomService::kTemplateFolder) + "/" + name;
    // Capturing the entry by value gives the build function its own copy.
    Resources::Register(path, Prefab(path, [entry](Scene& scene) -> GameObject& {
                          GameObject& car = VehicleTemplates::Build(scene, entry, VehiclePurpose::Driving);
                          car.AddComponent<NetworkObject>();
                          car.AddComponent<NetworkTransform>().sendRate = 20.0f;
                          car.AddComponent<NetworkedVehicle>();
                          return car;
                        }));
    names.push_back(name);
  }
  return names;
}

}  // namespace kerbside
