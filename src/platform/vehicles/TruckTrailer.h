#pragma once
// A trailer: a rigid body on its own wheels that hitches to a vehicle with a ball joint (a
// Bullet point-to-point constraint) at its hitch point, and stands with its parking brake
// on while unhitched. The hitch holds the trailer where it is when Attach is called.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/vehicles/VehicleChassis.h"
#include "platform/vehicles/VehicleWheel.h"

class btPoint2PointConstraint;

namespace kerbside {

class Rigidbody;
class VehicleController;

class TruckTrailer : public Behaviour {
 public:
  TruckTrailer();
  ~TruckTrailer() override;

  std::vector<VehicleWheel> wheels;
  // Where the trailer hangs on the towing vehicle, in the trailer's local space.
  Vector3 hitchPoint{0.0f, 0.6f, 3.0f};
  AxleSetup suspension;
  float parkingBrakeTorque = 4000.0f;  // N·m per wheel while unhitched

  // Hitches to `towing`. Both need rigid bodies in the physics world; refused otherwise.
  // Collisions between the two bodies are switched off while hitched.
  bool Attach(VehicleController& towing);
  // Unhitches. A trailer made a child of the towing vehicle goes back to the scene's root,
  // keeping its place, so it stays behind.
  void Detach();
  bool attached() const { return constraint_ != nullptr; }
  VehicleController* towingVehicle() const { return towing_.get(); }
  Rigidbody* rigidbody() const { return rigidbody_.get(); }

  static void Bind(Bindings& b);
  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  nlohmann::json Inspect() const override;

 private:
  void Lost();

  Ref<Rigidbody> rigidbody_;
  Ref<VehicleController> towing_;
  VehicleChassis chassis_;
  std::unique_ptr<btPoint2PointConstraint> constraint_;
};

}  // namespace kerbside
