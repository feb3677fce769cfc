/*
 * Hitches a trailer's body to a vehicle's with a Bullet joint and brakes its wheels in each
 * physics step. Whether constraint_ exists decides if the trailer counts as attached; while it
 * does, towing_ and the vehicle's trailer_ point at each other. Attach sets up all three and Lost
 * clears them, called either by Detach or by the world when a body leaves it. The wheels run
 * through chassis_, which FixedUpdate drives and Update uses to place the models.
 */
#include "platform/vehicles/TruckTrailer.h"

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {

TruckTrailer::TruckTrailer() = default;

TruckTrailer::~TruckTrailer() {
  // Normally unhitched in OnDisable already; here only Bullet's joint is left to remove.
  if (!constraint_) return;
  // The world has to let go of the joint before the member that owns it is destroyed.
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveConstraint(*constraint_);
  // Cleared only if it still names this trailer, so a vehicle that has since hitched another one
  // keeps it.
  if (VehicleController* v = towing_.get(); v && v->trailer_ == this) v->trailer_.reset();
}

void TruckTrailer::Awake() {
  rigidbody_ = GetComponent<Rigidbody>();
  if (!rigidbody_) {
    Rigidbody& body = gameObject().AddComponent<Rigidbody>();
    body.SetMass(2000.0f);
    rigidbody_ = &body;
  }
  for (VehicleWheel& w : wheels) {
    if (w.model) w.isLeft = transform().InverseTransformPoint(w.model->position()).x < 0.0f;
  }
}

bool TruckTrailer::Attach(VehicleController& towing) {
  // Hitching again drops the old joint first, so a trailer never holds two.
  if (constraint_) Detach();
  Rigidbody* truck = towing.rigidbody();
  Rigidbody* self = rigidbody_.get();
  PhysicsWorld* world = PhysicsWorld::Find();
  if (!truck || !self || !truck->inWorld() || !self->inWorld() || !world || truck == self) {
    Debug::LogError("TruckTrailer '" + gameObject().name() + "' cannot hitch to '" + towing.gameObject().name() +
                    "': both need a rigid body in the physics world");
    return false;
  }
  // The game may have just placed the trailer; Bullet must see that before the joint forms.
  world->SyncTransforms();
  const Vector3 hitchWorld = transform().TransformPoint(hitchPoint);
  const btTransform truckPose = truck->bulletBody()->getWorldTransform();
  const btTransform trailerPose = self->bulletBody()->getWorldTransform();
  // The same world point in each body's own frame. The joint starts with no gap to close, so
  // hitching does not jerk the bodies together.
  const btVector3 inTruck = truckPose.inverse() * ToBullet(hitchWorld);
  const btVector3 inTrailer = trailerPose.inverse() * ToBullet(hitchWorld);
  constraint_ = std::make_unique<btPoint2PointConstraint>(*truck->bulletBody(), *self->bulletBody(), inTruck, inTrailer);
  // If either body leaves the world, the joint goes with it.
  world->AddConstraint(*constraint_, *truck, *self, [this] { Lost(); });
  towing_ = &towing;
  towing.trailer_ = this;
  self->WakeUp();
  return true;
}

// Leaves the world alone, since the world itself calls this when it drops the joint. Detach
// therefore has to call RemoveConstraint first.
void TruckTrailer::Lost() {
  constraint_.reset();
  if (VehicleController* v = towing_.get(); v && v->trailer_ == this) v->trailer_.reset();
  towing_.reset();
}

void TruckTrailer::Detach() {
  if (!constraint_) return;
  // Taken before Lost clears towing_, as the parent check below still needs it.
  VehicleController* towing = towing_.get();
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveConstraint(*constraint_);
  Lost();
  // A trailer left under the vehicle would be dragged along by its transform.
  if (towing && transform().IsChildOf(towing->transform())) transform().SetParent(nullptr, true);
  if (Rigidbody* self = rigidbody_.get()) self->WakeUp();
}

void TruckTrailer::OnDisable() { Detach(); }

void TruckTrailer::FixedUpdate() {
  Rigidbody* self = rigidbody_.get();
  // The trailer has one suspension setup, so it serves as both front and rear.
  if (!self || !self->inWorld() || !chassis_.Ensure(*self, wheels, suspension, suspension)) return;
  chassis_.ReadWheels(wheels);
  VehicleController* towing = towing_.get();
  const float brake = towing ? towing->brakeInput() : 1.0f;
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    chassis_.SetSuspension(i, suspension, 0.0f);
    const float torque = towing ? brake * towing->stats.maxBrakeTorque : parkingBrakeTorque;
    // Rolling resistance of one percent of the weight, shared by the wheels: 2000 kg on four
    // wheels gives about 49 N each. Torque over radius turns the brake into a force as well, so
    // 4000 N·m on a 0.5 m wheel adds 8000 N.
    const float rolling = self->mass() * 9.81f * 0.01f / static_cast<float>(wheels.size());
    chassis_.SetDrive(i, 0.0f, torque / wheels[i].radius + rolling, 0.0f, 1.2f);
  }
}

void TruckTrailer::Update() {
  if (chassis_.ready()) chassis_.PlaceWheelModels(wheels, 0.0f, 0.0f);
}

void TruckTrailer::Bind(Bindings& b) { b.Add("Detach", &TruckTrailer::Detach); }

nlohmann::json TruckTrailer::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["attached"] = attached();
  if (VehicleController* v = towing_.get()) j["towingVehicle"] = v->gameObject().name();
  return j;
}

}  // namespace kerbside
