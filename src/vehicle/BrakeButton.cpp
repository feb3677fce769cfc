#include "vehicle/BrakeButton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {

namespace {
// Below this speed (km/h, as the vehicle reports it) the pedal leaves braking to the
// vehicle, so a held brake can still come to rest or reverse.
constexpr float kMinimumSpeed = 2.0f;
}  // namespace

void BrakeButton::StartBrake() {
  if (!carBody) {
    if (VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle()) {
      carBody = Ref<Rigidbody>(vehicle->rigidbody());
      carCont = Ref<VehicleController>(vehicle);
    }
  }
  VehicleController* vehicle = carCont.get();
  if (vehicle && vehicle->speed() > kMinimumSpeed && !VehicleSettings::Current().autoReverse) hasBeenPressed = true;
}

void BrakeButton::EndBrake() { hasBeenPressed = false; }

void BrakeButton::FixedUpdate() {
  if (!hasBeenPressed) return;
  Rigidbody* body = carBody.get();
  if (!body) return;
  body->SetVelocity(Vec3::MoveTowards(body->velocity(), Vec3::zero, multiplier * Time::deltaTime));
}

void BrakeButton::Bind(Bindings& b) {
  b.Add("StartBrake", &BrakeButton::StartBrake);
  b.Add("EndBrake", &BrakeButton::EndBrake);
}

nlohmann::json BrakeButton::Inspect() const {
  auto j = Behaviour::Inspect();
  j["multiplier"] = multiplier;
  j["hasBeenPressed"] = hasBeenPressed;
  j["car"] = carCont ? carCont->gameObject().name() : "";
  return j;
}

}  // namespace kerbside
