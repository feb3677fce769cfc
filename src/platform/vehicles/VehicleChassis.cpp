/*
 * Runs a Bullet raycast vehicle on a Rigidbody and keeps it in step with the wheel models. Ensure
 * builds it, one Bullet wheel for each VehicleWheel in the same order, and rest_ keeps how each
 * model was built in. After that SetSuspension and SetDrive feed the wheels by index, ReadWheels
 * copies their state out and PlaceWheelModels moves the models, so the order of the wheels must
 * not change in between. When the body leaves the world the Bullet vehicle is dropped, and those
 * calls do nothing until Ensure builds another.
 */
#include "platform/vehicles/VehicleChassis.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace kerbside {
namespace {

constexpr float kGravity = 9.81f;

// Wheel rays see everything solid except the vehicle's own body.
struct WheelRaycaster : btVehicleRaycaster {
  WheelRaycaster(PhysicsWorld& world, const btCollisionObject* self) : world(world), self(self) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Vector3 point, normal;
    float fraction = 0.0f;
    const btCollisionObject* hit = world.RaycastInsideStep(ToVector3(from), ToVector3(to), self, point, normal, fraction);
    // Null tells Bullet that the wheel hangs in the air; any other pointer counts as contact.
    if (!hit) return nullptr;
    result.m_hitPointInWorld = ToBullet(point);
    result.m_hitNormalInWorld = ToBullet(normal);
    result.m_distFraction = fraction;
    return const_cast<btCollisionObject*>(hit);
  }

  PhysicsWorld& world;
  const btCollisionObject* self;
};

// Bullet's vehicle, resting while its chassis is frozen (kinematic) or asleep.
class DrivenVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  void updateAction(btCollisionWorld* world, btScalar step) override {
    const btRigidBody* chassis = getRigidBody();
    // Skipping the step leaves the wheels' contact, spring length and rotation as they last were,
    // so reading them and placing the models still works.
    if (chassis->isStaticOrKinematicObject() || !chassis->isActive()) return;
    btRaycastVehicle::updateAction(world, step);
  }
};

// A higher target position shortens the spring: with 0.3 m of travel, targets of 0, 0.5 and 1 give
// 0.45, 0.3 and 0.15 m.
float RestLength(const AxleSetup& s) { return s.suspensionDistance * (1.5f - s.targetPosition); }

}  // namespace

VehicleChassis::VehicleChassis() = default;

// Climbs the parents using local values, which keeps the rounding of large world coordinates out
// of the result. A model at (1, 0, 0) under an unrotated parent at (0, 0.5, 2) with scale 2 comes
// out at (2, 0.5, 2). If `ancestor` is not above `t`, the climb runs out of parents and falls back
// on the world position.
Vector3 VehicleChassis::PositionUnder(const Transform& ancestor, const Transform& t) {
  Vector3 p = t.localPosition();
  for (const Transform* parent = t.parent(); parent != &ancestor; parent = parent->parent()) {
    if (!parent) return ancestor.InverseTransformPoint(t.position());
    p = parent->localRotation() * (parent->localScale() * p) + parent->localPosition();
  }
  return p;
}

VehicleChassis::~VehicleChassis() { Release(); }

int VehicleChassis::wheelCount() const { return vehicle_ ? vehicle_->getNumWheels() : 0; }

bool VehicleChassis::Ensure(Rigidbody& body, std::vector<VehicleWheel>& wheels, const AxleSetup& front,
                            const AxleSetup& rear) {
  btRigidBody* bullet = body.bulletBody();
  // The usual way out when called each step. Comparing the Bullet body as well catches a Rigidbody
  // that has been given a new one.
  if (vehicle_ && body_.get() == &body && bulletBody_ == bullet) return true;
  Release();
  if (!bullet || wheels.empty()) return false;
  // The wheels are checked before anything is built, so a refusal leaves no half-made vehicle
  // behind.
  for (const VehicleWheel& w : wheels) {
    if (!w.model || !(w.radius > 0.0f)) return false;
  }
  world_ = PhysicsWorld::Find();
  if (!world_) return false;

  // The vehicle keeps a plain pointer to the raycaster, so the raycaster is made first and must be
  // destroyed last.
  raycaster_ = std::make_unique<WheelRaycaster>(*world_, bullet);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<DrivenVehicle>(tuning, bullet, raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward

  const Transform& root = body.transform();
  const Quaternion inverseRoot = glm::inverse(root.rotation());
  float frontZ = 0.0f, rearZ = 0.0f;
  int fronts = 0, rears = 0;
  const float loadPerWheel = body.mass() * kGravity / static_cast<float>(wheels.size());
  rest_.clear();
  for (VehicleWheel& w : wheels) {
    const Vector3 local = PositionUnder(root, *w.model);
    w.isLeft = local.x < 0.0f;
    (w.axle == WheelAxle::Front ? frontZ : rearZ) += local.z;
    ++(w.axle == WheelAxle::Front ? fronts : rears);
    const AxleSetup& s = w.axle == WheelAxle::Front ? front : rear;
    const float restLength = RestLength(s);
    // Hang the suspension so the loaded wheel sits where the model was built.
    const float sag = std::clamp(loadPerWheel / s.springForce, 0.0f, restLength * 0.9f);
    Rest r;
    // Bullet measures from the centre of mass, the model from the transform's origin.
    r.centre = local - body.centerOfMass();
    // With a 0.3 m spring that sags 0.14 m under load, the mount sits 0.16 m above the wheel's
    // centre, so the wheel settles back where it was modelled.
    r.connection = r.centre + Vector3(0.0f, restLength - sag, 0.0f);
    r.rotation = inverseRoot * w.model->rotation();
    btWheelInfo& info = vehicle_->addWheel(ToBullet(r.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), restLength,
                                           w.radius, tuning, w.axle == WheelAxle::Front);
    // Set very high so that the spring and damper decide the force, not Bullet's own limit.
    info.m_maxSuspensionForce = 1e7f;
    // Side forces act nearer the height of the centre of mass at low values, which makes the
    // vehicle less eager to roll over.
    info.m_rollInfluence = 0.1f;
    info.m_frictionSlip = 1.2f;
    rest_.push_back(r);
  }
  // The distance between the average front and rear wheel positions: fronts at 1.4 and rears at
  // -1.3 give 2.7 m. With wheels on one axle only, the earlier value stays.
  if (fronts && rears) wheelbase_ = std::max(frontZ / fronts - rearZ / rears, 0.5f);
  // Must be set before the loop below, because SetSuspension returns early without a body.
  body_ = &body;
  bulletBody_ = bullet;
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    SetSuspension(i, wheels[i].axle == WheelAxle::Front ? front : rear, 0.0f);
  }
  // If the body leaves the world, Bullet's copy of the vehicle goes with it.
  world_->AddAction(*vehicle_, body, [this] {
    vehicle_.reset();
    raycaster_.reset();
    bulletBody_ = nullptr;
  });
  return true;
}

void VehicleChassis::Release() {
  // Taken out of the world first, which would otherwise go on stepping a destroyed vehicle. A
  // second call finds nothing to do.
  if (vehicle_ && world_) world_->RemoveAction(*vehicle_);
  vehicle_.reset();
  raycaster_.reset();
  bulletBody_ = nullptr;
}

void VehicleChassis::SetSuspension(int i, const AxleSetup& s, float wheelOffset) {
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return;
  Rigidbody* body = body_.get();
  if (!body) return;
  btWheelInfo& info = vehicle_->getWheelInfo(i);
  const float mass = body->mass();  // Bullet's spring and damper work per unit of chassis mass
  info.m_suspensionRestLength1 = RestLength(s);
  info.m_maxSuspensionTravelCm = s.suspensionDistance * 100.0f;
  // A spring of 30000 N/m on a 1500 kg body becomes 20. The mass is read on each call, so a
  // changed mass takes effect the next time this runs.
  info.m_suspensionStiffness = s.springForce / mass;
  info.m_wheelsDampingCompression = s.springDamper / mass;
  info.m_wheelsDampingRelaxation = s.springDamper / mass;
  const Rest& r = rest_[i];
  // A positive offset widens the track on both sides. It is added to the stored mount and not to
  // Bullet's current one, so repeated calls do not add up.
  const float outwards = r.centre.x < 0.0f ? -wheelOffset : wheelOffset;
  info.m_chassisConnectionPointCS = ToBullet(r.connection + Vector3(outwards, 0.0f, 0.0f));
}

void VehicleChassis::SetDrive(int i, float engineForce, float brakeForce, float steerDegrees, float grip) {
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return;
  // Bullet ignores the brake of a wheel with engine force.
  vehicle_->applyEngineForce(engineForce, i);
  // A force of 8000 N at a step of 0.02 s becomes an impulse of 160 N·s.
  vehicle_->setBrake(brakeForce * Time::fixedDeltaTime, i);  // Bullet takes an impulse per step
  vehicle_->setSteeringValue(steerDegrees * Mathf::Deg2Rad, i);
  vehicle_->getWheelInfo(i).m_frictionSlip = grip;
  // Kept for PlaceWheelModels, which builds the wheel's rotation itself.
  rest_[i].steerDegrees = steerDegrees;
}

float VehicleChassis::SuspensionForce(int i) const {
  if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return 0.0f;
  const btWheelInfo& info = vehicle_->getWheelInfo(i);
  // A wheel in the air carries nothing, whatever force Bullet last stored for it.
  return info.m_raycastInfo.m_isInContact ? std::max(info.m_wheelsSuspensionForce, 0.0f) : 0.0f;
}

void VehicleChassis::ReadWheels(std::vector<VehicleWheel>& wheels) const {
  if (!vehicle_) return;
  const int n = std::min<int>(vehicle_->getNumWheels(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i) {
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    VehicleWheel& w = wheels[i];
    w.grounded = info.m_raycastInfo.m_isInContact;
    const float rest = info.getSuspensionRestLength();
    // 0 is a fully extended spring and 1 a fully compressed one: a 0.3 m spring squeezed to 0.21 m
    // reads 0.3.
    w.compression = rest > 0.0f ? std::clamp(1.0f - info.m_raycastInfo.m_suspensionLength / rest, 0.0f, 1.0f) : 0.0f;
    // Bullet's value is 1 without sliding and falls as the tyre slips; a wheel off the ground
    // reads 1, so it does not look like a skid.
    w.grip = w.grounded ? info.m_skidInfo : 1.0f;
    w.spinDegrees = info.m_rotation * Mathf::Rad2Deg;
  }
}

void VehicleChassis::PlaceWheelModels(std::vector<VehicleWheel>& wheels, float frontCamber, float rearCamber) const {
  Rigidbody* body = body_.get();
  if (!vehicle_ || !body) return;
  // From the body's transform, so wheels follow a frozen (kinematic) body that is moved.
  const Transform& root = body->transform();
  const Quaternion rootRotation = root.rotation();
  const int n = std::min<int>(vehicle_->getNumWheels(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i) {
    Transform* model = wheels[i].model.get();
    if (!model) continue;
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    const Rest& r = rest_[i];
    const Vector3 connection = ToVector3(info.m_chassisConnectionPointCS);
    // The reverse of the sums in Ensure: down from the mount by the current spring length, then
    // from the centre of mass back to the transform's origin.
    const Vector3 centre = connection - Vector3(0.0f, info.m_raycastInfo.m_suspensionLength, 0.0f) + body->centerOfMass();
    const float camber = wheels[i].axle == WheelAxle::Front ? frontCamber : rearCamber;
    // Positive camber leans the wheel's top towards the vehicle.
    const float lean = wheels[i].isLeft ? -camber : camber;
    // Applied from right to left: the model's built rotation, the spin about the axle, the camber,
    // the steering, then the body. Spinning after the camber or steering would make the wheel
    // wobble.
    const Quaternion rotation = rootRotation * Quat::AngleAxis(r.steerDegrees, Vec3::up) *
                                Quat::AngleAxis(lean, Vec3::forward) *
                                Quat::AngleAxis(info.m_rotation * Mathf::Rad2Deg, Vec3::right) * r.rotation;
    model->SetPositionAndRotation(root.TransformPoint(centre), rotation);
  }
}

}  // namespace kerbside
