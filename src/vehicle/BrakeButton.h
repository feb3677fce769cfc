#pragma once
// The HUD's brake pedal: while held above a crawl it bleeds the player vehicle's velocity
// off directly, at a fixed rate. The vehicle package's own pedal input on the same button
// presses the brakes independently of it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Rigidbody;
class VehicleController;

class BrakeButton : public Behaviour {
 public:
  // The player vehicle's body and controller, looked up on the first press.
  Ref<Rigidbody> carBody;
  Ref<VehicleController> carCont;
  // Braking rate in metres per second per second.
  float multiplier = 0.0f;
  // True while the brake is applied.
  bool hasBeenPressed = false;

  // Bound to the press and the release of the brake button.
  void StartBrake();
  void EndBrake();

  void FixedUpdate() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
