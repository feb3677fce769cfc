#pragma once
// An on-screen pedal or steering button: held down, it presses its control on the player
// vehicle's VehicleInput; let go, disabled or destroyed, it releases it.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class VehiclePedalInput : public Behaviour {
 public:
  enum class Control { Throttle, Brake, Handbrake, Boost, SteerLeft, SteerRight };
  Control control = Control::Throttle;

  bool pressed() const { return pressed_; }
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnDisable() override;

 private:
  void Press(bool down);
  bool pressed_ = false;
};

}  // namespace kerbside
