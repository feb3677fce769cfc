#pragma once
// Hands control from the player's vehicle to another vehicle of the scene and back: it sits
// on that other vehicle, which stands frozen and switched off until `Initiate()`.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class Rigidbody;
class VehicleController;

class ShiftToCar : public Behaviour {
 public:
  void Start() override;
  // The player drives this vehicle: registered as the player vehicle, unfrozen, and the
  // objects of `toCloseOnShift` hidden.
  void Initiate();
  // The player leaves it: no player vehicle is registered, it freezes and switches off,
  // and the objects of `toCloseOnShift` show again.
  void CompleteTask();

  static void Bind(Bindings& b);

  Ref<VehicleController> carControllerV3;
  std::vector<Ref<GameObject>> toCloseOnShift;

 private:
  // Its own rigid body, else the one the vehicle controller drives.
  Rigidbody* Body() const;
  void ShowObjects(bool on);
};

}  // namespace kerbside
