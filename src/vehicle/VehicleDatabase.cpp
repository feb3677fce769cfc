/*
 * Shows one catalogue vehicle at a time and aims the showroom camera at it. Next and previous go
 * through Step, which turns the counter into a valid index and hands it to GoToVehicle, where the
 * counter and the scene objects change together.
 */
#include "vehicle/VehicleDatabase.h"

#include <nlohmann/json.hpp>

#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Debug.h"

namespace kerbside {

void VehicleDatabase::GoToVehicle(int number) {
  if (number < 0 || number >= count()) {
    Debug::LogWarning("VehicleDatabase: no vehicle " + std::to_string(number) + " among " + std::to_string(count()));
    return;
  }
  // The counter moves even when the row has no scene object; the showroom is then empty and the
  // camera keeps its last target.
  counter = number;
  for (const VehicleProps& props : allVehicles) {
    if (props.VehicleObject) props.VehicleObject->SetActive(false);
  }
  GameObject* shown = allVehicles[number].VehicleObject.get();
  if (!shown) return;
  shown->SetActive(true);
  if (VirtualCamera* cam = virtCam.get()) {
    cam->lookAt = Ref<Transform>(shown->transform());
    cam->follow = Ref<Transform>(shown->transform());
  }
}

void VehicleDatabase::Step(int by) {
  // With three vehicles, stepping back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2. Adding n
  // is needed because C++ remainders keep the sign.
  const int n = count();
  if (n == 0) {
    Debug::LogWarning("VehicleDatabase: the catalogue is empty");
    return;
  }
  // Wraps from either end, and brings a counter that was set out of range back in.
  GoToVehicle(((counter + by) % n + n) % n);
}

void VehicleDatabase::NextVehicle() { Step(1); }
void VehicleDatabase::PreviousVehicle() { Step(-1); }

// The pointer refers into allVehicles, so it is good only until that vector changes.
const VehicleProps* VehicleDatabase::Current() const {
  return counter >= 0 && counter < count() ? &allVehicles[counter] : nullptr;
}

void VehicleDatabase::Bind(Bindings& b) {
  b.Add("NextVehicle", &VehicleDatabase::NextVehicle);
  b.Add("PreviousVehicle", &VehicleDatabase::PreviousVehicle);
  b.Add("GoToVehicle", &VehicleDatabase::GoToVehicle);
}

nlohmann::json VehicleDatabase::Inspect() const {
  auto j = Behaviour::Inspect();
  j["counter"] = counter;
  j["count"] = count();
  if (const VehicleProps* props = Current()) {
    j["name"] = props->NameOfVeh;
    j["price"] = props->PriceOfVeh;
  }
  return j;
}

}  // namespace kerbside
