#pragma once
// The showroom catalogue of the main menu: every vehicle by vehicle index, the one on show
// (`counter`), and flipping between them with the showroom camera following.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "vehicle/VehicleProps.h"

namespace kerbside {

class VirtualCamera;

class VehicleDatabase : public Behaviour {
 public:
  // Shows vehicle `number` alone and points the camera at it. A number outside the
  // catalogue changes nothing and is logged.
  void GoToVehicle(int number);
  // The next and previous vehicle, wrapping at both ends; nothing with an empty catalogue.
  void NextVehicle();
  void PreviousVehicle();

  // The vehicle on show, or nullptr when `counter` is outside the catalogue.
  const VehicleProps* Current() const;
  int count() const { return static_cast<int>(allVehicles.size()); }

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  std::vector<VehicleProps> allVehicles;
  Ref<VirtualCamera> virtCam;
  int counter = 0;

 private:
  void Step(int by);
};

}  // namespace kerbside
