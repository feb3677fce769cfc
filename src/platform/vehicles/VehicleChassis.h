#pragma once
// Bullet's raycast vehicle under a rigid body: one suspension ray per wheel, springs and
// dampers, tyre grip, engine force, brakes and steering per wheel, and the wheel objects
// placed where the suspension puts them. Vehicles and trailers each own one. It attaches
// itself to the body while the body is in the physics world and rebuilds after the body
// comes back.

#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleStats.h"
#include "platform/vehicles/VehicleWheel.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace kerbside {

class PhysicsWorld;

class VehicleChassis {
 public:
  VehicleChassis();
  ~VehicleChassis();
  VehicleChassis(const VehicleChassis&) = delete;
  VehicleChassis& operator=(const VehicleChassis&) = delete;

  // Builds the Bullet vehicle when the body is in the world and not yet built. `front` and
  // `rear` set the ride height the suspension starts from. True when ready to drive.
  bool Ensure(Rigidbody& body, std::vector<VehicleWheel>& wheels, const AxleSetup& front, const AxleSetup& rear);
  // Takes the Bullet vehicle out of the world.
  void Release();
  bool ready() const { return vehicle_ != nullptr; }
  // Bullet's vehicle while built, else nullptr.
  btRaycastVehicle* bulletVehicle() const { return vehicle_.get(); }
  int wheelCount() const;

  // Per physics step, before the step: suspension of wheel `i` and where it sits.
  void SetSuspension(int i, const AxleSetup& setup, float wheelOffset);
  // Per physics step: engine force (N), brake (N), steering (degrees, positive right) and
  // tyre grip (friction coefficient) of wheel `i`. A wheel with engine force does not brake.
  void SetDrive(int i, float engineForce, float brakeForce, float steerDegrees, float grip);
  // Distance between the front and rear axles (m); 2.6 before the vehicle is built.
  float wheelbase() const { return wheelbase_; }
  // A descendant's position in an ancestor's space, from local poses: exact far from the
  // origin, where a trip through world space loses millimetres.
  static Vector3 PositionUnder(const Transform& ancestor, const Transform& t);

  // The load the suspension of wheel `i` carried in the last step (N); 0 off the ground.
  float SuspensionForce(int i) const;
  // Reads back what the last step did to the wheels (contact, compression, slip, spin).
  void ReadWheels(std::vector<VehicleWheel>& wheels) const;
  // Moves the wheel objects to the wheels, leaning them by camber (degrees) per axle.
  void PlaceWheelModels(std::vector<VehicleWheel>& wheels, float frontCamber, float rearCamber) const;

 private:
  struct Rest {
    Vector3 centre;         // wheel centre as built, in the body's centre-of-mass frame
    Vector3 connection;     // top of the suspension, same frame
    Quaternion rotation;    // the model's rotation relative to the vehicle
    float steerDegrees = 0.0f;
  };

  Ref<Rigidbody> body_;
  btRigidBody* bulletBody_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::vector<Rest> rest_;
  float wheelbase_ = 2.6f;
};

}  // namespace kerbside
