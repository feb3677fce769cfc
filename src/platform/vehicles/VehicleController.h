#pragma once
// The drivable vehicle: Bullet's raycast vehicle (four wheels or more) under the object's
// rigid body, driven by its VehicleInput through an engine, a six-speed gearbox, brakes,
// steering and the driving aids of its stats. It reports its speed in km/h, can be switched
// out of the driver's hands (canControl), has an engine that starts at once or after a
// delay, and with damage on it reports every hard enough collision to the scene's damage
// receiver.
//
// Every physics step, in this order: read the input (none without control, engine or while
// customizing), let the gearbox shift and swap pedals, work out engine force, brakes and
// steering per wheel with the aids, hand them to Bullet; the step then moves the car.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleChassis.h"
#include "platform/vehicles/VehicleGearbox.h"
#include "platform/vehicles/VehicleInput.h"
#include "platform/vehicles/VehicleStats.h"
#include "platform/vehicles/VehicleWheel.h"

namespace kerbside {

class TruckTrailer;

class VehicleController : public Behaviour {
 public:
  // --- set up by the vehicle's template ---
  std::vector<VehicleWheel> wheels;
  // The object whose place is the centre of mass; made at the root's origin when missing.
  Ref<Transform> centerOfMass;
  // Name under which its stats are saved; the object's name when empty.
  std::string vehicleName;
  VehicleStats stats;
  float maxSteerAngle = 35.0f;           // degrees at a standstill
  float highSpeedSteerAngle = 12.0f;     // degrees at highSpeedSteerAngleAtSpeed and above
  float highSpeedSteerAngleAtSpeed = 120.0f;  // km/h
  float steerSpeed = 150.0f;             // degrees per second at sensitivity 1
  float engineStartDelay = 1.0f;         // seconds of the delayed start
  bool runEngineAtAwake = true;
  float minEngineRPM = 800.0f;
  float maxEngineRPM = 7000.0f;
  float gearShiftDelay = 0.2f;           // seconds without torque while shifting
  float dragCoefficient = 0.35f;         // air drag force per (m/s)²
  float nitrousSeconds = 5.0f;           // boost that a full nitrous tank gives

  // --- switched by the game ---
  bool canControl = true;
  // Damage: a collision counts when one of its contacts meets at minimumCollisionForce
  // m/s or faster, against an object on a layer of damageFilter.
  bool useDamage = false;
  float minimumCollisionForce = 5.0f;
  LayerMask damageFilter = LayerMask::Everything();

  // --- what the game reads ---
  float speed() const;          // km/h, always positive
  float forwardSpeed() const;   // km/h along the vehicle's forward axis, negative backwards
  Rigidbody* rigidbody() const { return rigidbody_.get(); }
  VehicleInput& input();
  bool engineRunning() const { return engineRunning_; }
  bool engineStarting() const { return engineStarting_; }
  int direction() const { return gearbox_.direction(); }  // 1 forward, -1 reverse
  int currentGear() const { return gearbox_.gear(); }     // -1 R, 0 N, 1 to 6
  std::string GearLabel() const { return gearbox_.Label(); }
  bool changingGear() const { return gearbox_.shifting(); }
  GearboxMode gearboxMode() const;
  float engineRPM() const { return engineRPM_; }
  // What reached the wheels in the last step, after the gearbox and the aids (0 to 1).
  float throttleInput() const { return throttleInput_; }
  float brakeInput() const { return brakeInput_; }
  float steerInput() const { return steerInput_; }
  float handbrakeInput() const { return handbrakeInput_; }
  float steerAngle() const { return steerAngle_; }
  float nitrousLeft() const { return nitrous_; }  // 0 to 1
  int damageCount() const { return damageCount_; }  // damaging collisions since the last repair
  TruckTrailer* attachedTrailer() const { return trailer_.get(); }
  bool customizationMode() const { return customizationMode_; }
  bool previewSmoke() const { return previewSmoke_; }
  bool previewExhaustFlame() const { return previewExhaustFlame_; }
  // The wheel at a corner (the first one found), or nullptr.
  VehicleWheel* Wheel(WheelAxle axle, bool left);
  // Wheels beyond the four corners (the extra axles of trucks).
  std::vector<VehicleWheel*> ExtraWheels();
  const VehicleChassis& chassis() const { return chassis_; }
  // The object the stats are saved under.
  std::string StatsName() const;

  // --- operations ---
  void StartEngine();
  void StopEngine();
  void KillOrStartEngine();
  // The delayed start as a routine, for a caller's StartCoroutine: the engine runs once
  // engineStartDelay has passed (at once if it already runs).
  Routine StartEngineDelayed();
  // Runs the delayed start on this vehicle.
  void StartEngineWithDelay();
  void SetCanControl(bool value) { canControl = value; }
  void ShiftUp();
  void ShiftDown();
  // Selects a gear: -1 reverse, 0 neutral, 1 to 6.
  void ShiftTo(int gear);
  // Clears the damage count.
  void Repair();

  static void Bind(Bindings& b);
  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  nlohmann::json Inspect() const override;

 private:
  friend class TruckTrailer;
  friend class VehicleCustomization;
  void Drive(float dt);
  void ApplyAids(float dt, float forwardKmh);
  bool ChassisReady();

  Ref<Rigidbody> rigidbody_;
  Ref<VehicleInput> input_;
  Ref<TruckTrailer> trailer_;
  std::vector<Ref<GameObject>> fittedWheels_;  // wheel models fitted by ChangeWheels
  VehicleChassis chassis_;
  VehicleGearbox gearbox_;
  Vector3 appliedCenterOfMass_{0.0f};
  bool engineRunning_ = false;
  bool engineStarting_ = false;
  bool customizationMode_ = false;
  bool previewSmoke_ = false;
  bool previewExhaustFlame_ = false;
  bool wheelCountReported_ = false;
  float engineRPM_ = 0.0f;
  float throttleInput_ = 0.0f;
  float brakeInput_ = 0.0f;
  float steerInput_ = 0.0f;
  float handbrakeInput_ = 0.0f;
  float steerAngle_ = 0.0f;
  float nitrous_ = 1.0f;
  int damageCount_ = 0;
  double damageStep_ = -1.0;  // fixed time of the step that last counted a damaging collision
};

}  // namespace kerbside
