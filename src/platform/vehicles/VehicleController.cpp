/*
 * Turns driver input and tuning stats into wheel forces once per physics step. Drive first settles
 * the centre of mass and the Bullet vehicle, then reads the wheels as the last step left them, so
 * ABS, traction control and the grip limit work on readings one step old. The gearbox decides the
 * size and sign of the wheel torque, and steerAngle_ carries over because steering moves at a
 * limited rate. ApplyAids then corrects the body's velocities directly. Awake has to supply the
 * rigid body first, or Drive returns without effect.
 */
#include "platform/vehicles/VehicleController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collision.h"
#include "platform/vehicles/TruckTrailer.h"
#include "platform/vehicles/VehicleDamageReceiver.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {
namespace {

// Used only to estimate the weight on a wheel; the body's own gravity is not set from it.
constexpr float kGravity = 9.81f;
constexpr float kMsToKmh = 3.6f;
constexpr float kDriveRatio = 2.5f;          // wheel torque per engine torque in top gear
constexpr float kRollingResistance = 0.012f;  // share of the weight, always on: a car at rest stays
constexpr float kEngineBraking = 0.6f;        // m/s² while in gear off the throttle
constexpr float kSlipping = 0.9f;             // grip below this: the tyre slides (ABS, TCS)
constexpr float kTyreGrip = 1.2f;             // friction coefficient of a tyre on the road

// The first active component in the open scenes that receives vehicle damage.
VehicleDamageReceiver* FindDamageReceiver() {
  // The search starts afresh on each call, so no pointer to a destroyed receiver is kept. A
  // receiver that is also a Behaviour must be enabled; for any other, an active object is enough.
  for (const auto& go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (const auto& c : go->components()) {
      auto* receiver = dynamic_cast<VehicleDamageReceiver*>(c.get());
      if (!receiver) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b || b->isActiveAndEnabled()) return receiver;
    }
  }
  return nullptr;
}

void SetLayerWhereDefault(GameObject& go, int layer) {
  // Layer 0 counts as unset, so parts with a layer of their own keep it. The recursion still goes
  // below such a part, since its children may be on layer 0.
  if (go.layer() == 0) go.SetLayer(layer);
  for (Transform* child : go.transform().children()) SetLayerWhereDefault(child->gameObject(), layer);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void VehicleController::Awake() {
  rigidbody_ = GetComponent<Rigidbody>();
  if (!rigidbody_) {
    Rigidbody& body = gameObject().AddComponent<Rigidbody>();
    body.SetMass(1350.0f);
    rigidbody_ = &body;
  }
  rigidbody_->SetSleepingAllowed(false);  // Bullet does not wake a sleeping chassis for its wheels
  input_ = GetComponent<VehicleInput>();
  if (!input_) input_ = &gameObject().AddComponent<VehicleInput>();
  if (!centerOfMass) centerOfMass = &GameObject::Create("COM", &transform()).transform();
  for (VehicleWheel& w : wheels) {
    // A model at x = 0 counts as right. A wheel without a model keeps the isLeft it was given.
    if (w.model) w.isLeft = VehicleChassis::PositionUnder(transform(), *w.model).x < 0.0f;
  }
  const int layer = VehicleSettings::Current().VehicleLayer();
  if (layer >= 0) SetLayerWhereDefault(gameObject(), layer);
  if (runEngineAtAwake) StartEngine();
}

void VehicleController::OnDisable() {
  // A switched-off vehicle stands on its wheels with the brakes on.
  throttleInput_ = steerInput_ = 0.0f;
  if (!chassis_.ready()) return;
  // FixedUpdate does not run while the component is off, so these values must hold the vehicle by
  // themselves. SetDrive takes a force, hence torque over radius: 3000 N·m on a 0.35 m wheel is
  // about 8571 N.
  for (int i = 0; i < chassis_.wheelCount(); ++i) {
    chassis_.SetDrive(i, 0.0f, stats.maxBrakeTorque / wheels[i].radius, steerAngle_, kTyreGrip);
  }
}

float VehicleController::speed() const {
  // The whole velocity counts, sliding and falling included: 20 m/s in any direction reads as 72
  // km/h.
  const Rigidbody* rb = rigidbody_.get();
  return rb ? glm::length(rb->velocity()) * kMsToKmh : 0.0f;
}

float VehicleController::forwardSpeed() const {
  const Rigidbody* rb = rigidbody_.get();
  return rb ? glm::dot(rb->velocity(), transform().forward()) * kMsToKmh : 0.0f;
}

VehicleInput& VehicleController::input() {
  // Made on demand, so the returned reference is valid even before Awake has run.
  if (!input_) input_ = &gameObject().AddComponent<VehicleInput>();
  return *input_;
}

GearboxMode VehicleController::gearboxMode() const {
  const VehicleSettings& s = VehicleSettings::Current();
  // With automaticGear off, autoReverse has no effect; it only picks between the other two modes.
  if (!s.automaticGear) return GearboxMode::Manual;
  return s.autoReverse ? GearboxMode::Automatic : GearboxMode::SemiAutomatic;
}

VehicleWheel* VehicleController::Wheel(WheelAxle axle, bool left) {
  for (VehicleWheel& w : wheels) {
    if (w.axle == axle && w.isLeft == left) return &w;
  }
  return nullptr;
}

std::vector<VehicleWheel*> VehicleController::ExtraWheels() {
  // Wheel returns the first match for a corner, so a wheel that is not its own first match is
  // extra: of two left rear wheels, the second ends up here. The pointers lead into `wheels` and
  // die when that vector is resized.
  std::vector<VehicleWheel*> extra;
  for (VehicleWheel& w : wheels) {
    if (Wheel(w.axle, w.isLeft) != &w) extra.push_back(&w);
  }
  return extra;
}

std::string VehicleController::StatsName() const { return vehicleName.empty() ? gameObject().name() : vehicleName; }

// ---------------------------------------------------------------- engine and gears

void VehicleController::StartEngine() {
  engineRunning_ = true;
  engineStarting_ = false;
}

void VehicleController::StopEngine() {
  engineRunning_ = false;
  engineStarting_ = false;
  // Drive does not update the gearbox while the engine is off, so the gear is set directly instead
  // of through a timed shift.
  gearbox_.Set(VehicleGearbox::kNeutral);
}

void VehicleController::KillOrStartEngine() {
  if (engineRunning_) {
    StopEngine();
  } else {
    StartEngine();
  }
}

Routine VehicleController::StartEngineDelayed() {
  // The routine may run on another behaviour and outlive this vehicle.
  Ref<VehicleController> self(this);
  if (engineRunning_) co_return;
  // StartEngine and StopEngine both clear this flag, so if either runs during the wait, nothing is
  // left to do after it.
  engineStarting_ = true;
  co_await WaitForSeconds{engineStartDelay};
  if (!self) co_return;
  if (self->engineStarting_) self->StartEngine();  // a StopEngine meanwhile called it off
}

void VehicleController::StartEngineWithDelay() { StartCoroutine(StartEngineDelayed()); }

void VehicleController::ShiftUp() { ShiftTo(gearbox_.gear() + 1); }

void VehicleController::ShiftDown() { ShiftTo(gearbox_.gear() - 1); }

void VehicleController::ShiftTo(int gear) {
  // Out-of-range gears are refused, not clamped: ShiftUp in sixth logs an error and keeps the
  // gear.
  if (gear < VehicleGearbox::kReverse || gear > VehicleGearbox::kTopGear) {
    Debug::LogError("VehicleController on '" + gameObject().name() + "': no gear " + std::to_string(gear) +
                    " (-1 reverse, 0 neutral, 1 to 6)");
    return;
  }
  gearbox_.ShiftTo(gear, gearShiftDelay);
}

// Drive never reads this count, so a repair changes no handling.
void VehicleController::Repair() { damageCount_ = 0; }

// ---------------------------------------------------------------- driving

bool VehicleController::ChassisReady() {
  Rigidbody* rb = rigidbody_.get();
  if (!rb || !rb->inWorld()) return false;
  // Ensure is called even for a built vehicle, because the body may have left the world and come
  // back. The wheel checks below are needed only before a build.
  if (chassis_.ready()) return chassis_.Ensure(*rb, wheels, stats.front, stats.rear);
  bool valid = wheels.size() >= 4;
  // Drive divides by the radius, so a zero would give infinite forces.
  for (const VehicleWheel& w : wheels) valid = valid && w.model && w.radius > 0.0f;
  if (!valid) {
    // This runs every physics step, so the flag keeps the error to one log entry. The wheels are
    // still checked each time, and a vehicle completed later starts driving.
    if (!wheelCountReported_) {
      Debug::LogError("VehicleController on '" + gameObject().name() +
                      "' needs four wheels or more, each with a model and a radius above 0");
      wheelCountReported_ = true;
    }
    return false;
  }
  return chassis_.Ensure(*rb, wheels, stats.front, stats.rear);
}

void VehicleController::FixedUpdate() { Drive(Time::fixedDeltaTime); }

void VehicleController::Drive(float dt) {
  Rigidbody* rb = rigidbody_.get();
  if (!rb || !rb->inWorld()) return;
  if (Transform* com = centerOfMass.get()) {
    const Vector3 local = &com->gameObject() == &gameObject() ? Vec3::zero : VehicleChassis::PositionUnder(transform(), *com);
    // Comparing with the body's present value as well puts back a centre changed elsewhere. The
    // 0.1 mm tolerance keeps rounding from causing a rebuild every step.
    if (Vec3::Distance(local, appliedCenterOfMass_) > 1e-4f || Vec3::Distance(local, rb->centerOfMass()) > 1e-4f) {
      rb->SetCenterOfMass(local);
      appliedCenterOfMass_ = local;
      chassis_.Release();  // the wheels hang from the centre of mass: rebuild them
    }
  }
  if (!ChassisReady()) return;
  chassis_.ReadWheels(wheels);
  if (rb->isKinematic()) {
    // Cleared so that readers of the inputs do not see the last driven values while the body is
    // kinematic.
    throttleInput_ = brakeInput_ = steerInput_ = handbrakeInput_ = 0.0f;
    return;
  }

  // 1. The driver's input, if the driver has the vehicle.
  VehicleInput* in = input_.get();
  const bool driven = canControl && !customizationMode_ && in && in->isActiveAndEnabled();
  float throttle = driven ? Mathf::Clamp01(in->throttle) : 0.0f;
  float brake = driven ? Mathf::Clamp01(in->brake) : 0.0f;
  const float steer = driven ? Mathf::Clamp(in->steer, -1.0f, 1.0f) : 0.0f;
  float handbrake = driven ? Mathf::Clamp01(in->handbrake) : 0.0f;
  const bool boosting = driven && in->boost > 0.05f;
  // Customizing makes `driven` false and the handbrake 0, so this has to come after the input is
  // read.
  if (customizationMode_) handbrake = 1.0f;

  const Vector3 velocity = rb->velocity();
  const Vector3 forward = transform().forward();
  const float forwardKmh = glm::dot(velocity, forward) * kMsToKmh;
  const float speedKmh = glm::length(velocity) * kMsToKmh;

  // 2. The gearbox shifts and, reversing in automatic, swaps the pedals.
  VehicleGearbox::Pedals pedals{0.0f, brake};
  // With the engine off the throttle counts as 0 and the brake pedal passes through unswapped.
  if (engineRunning_) {
    const float delay = gearShiftDelay + (stats.useClutchMargin ? 0.15f : 0.0f);
    pedals = gearbox_.Update(gearboxMode(), throttle, brake, forwardKmh, stats.maxSpeed, stats.gearShiftingThreshold,
                             delay, dt);
  }
  throttle = pedals.throttle;
  brake = pedals.brake;
  throttleInput_ = throttle;
  brakeInput_ = brake;
  steerInput_ = steer;
  handbrakeInput_ = handbrake;

  // 3. Engine torque at the wheels.
  const int gear = gearbox_.gear();
  const bool inGear = gear != VehicleGearbox::kNeutral && !gearbox_.shifting();
  const float share = VehicleGearbox::TopSpeedShare(gear);
  const float gearTop = stats.maxSpeed * share;
  // In gear the engine follows the road: 60 km/h in a gear that tops out at 120 gives 0.5, or 3900
  // rpm between 800 and 7000. In neutral or during a shift it follows the pedal.
  const float rpmShare = inGear ? Mathf::Clamp01(std::abs(forwardKmh) / gearTop) : throttle;
  engineRPM_ = engineRunning_ ? Mathf::Lerp(minEngineRPM, maxEngineRPM, rpmShare) : 0.0f;
  float torque = 0.0f;
  if (engineRunning_ && inGear && throttle > 0.0f) {
    // Torque falls from full at low revs to 75 % at the top of the gear.
    torque = stats.maxEngineTorque * (1.0f - 0.25f * rpmShare * rpmShare);
    // Pulling away starts at half torque: with a threshold of 0.4, an rpmShare of 0.2 gives 75 %.
    // A threshold of 0 never enters here, so nothing is divided by zero.
    if (rpmShare < stats.clutchThreshold) torque *= 0.5f + 0.5f * rpmShare / stats.clutchThreshold;
    if (stats.useTurbo && rpmShare > 0.4f) torque *= 1.15f;
    if (stats.useNOS && boosting && nitrous_ > 0.0f) {
      torque *= 1.5f;
      nitrous_ = std::max(0.0f, nitrous_ - dt / nitrousSeconds);
    }
    if (stats.useRevLimiter && rpmShare >= 0.99f) torque = 0.0f;
    // rpmShare is clamped at 1 and would leave torque at any speed, so the top speed needs its own
    // cut. Reverse stops at the top of its gear.
    const float limit = gear == VehicleGearbox::kReverse ? gearTop : stats.maxSpeed;
    if (std::abs(forwardKmh) >= limit) torque = 0.0f;
    torque *= throttle;
  }
  // Refilling takes four times as long as emptying, 20 s against 5 s by default, and waits until
  // boost is released.
  if (!boosting) nitrous_ = std::min(1.0f, nitrous_ + dt / (nitrousSeconds * 4.0f));
  // A gear multiplies torque as much as it cuts top speed: a share of 0.5 turns the ratio of 2.5
  // into 5. Reverse makes the result negative.
  const float wheelTorque = torque * kDriveRatio / share * static_cast<float>(gearbox_.direction());

  auto drives = [&](const VehicleWheel& w) {
    switch (stats.wheelDrive) {
      case WheelDrive::FWD: return w.axle == WheelAxle::Front;
      case WheelDrive::RWD: return w.axle == WheelAxle::Rear;
      default: return true;
    }
  };
  int drivenWheels = 0;
  for (const VehicleWheel& w : wheels) drivenWheels += drives(w) ? 1 : 0;

  // 4. Steering: narrower at speed, steering into a slide when counter-steering is on.
  const float maxAngle = Mathf::Lerp(maxSteerAngle, highSpeedSteerAngle,
                                     Mathf::Clamp01(speedKmh / std::max(highSpeedSteerAngleAtSpeed, 1.0f)));
  // With the defaults, 60 km/h lies halfway between 35 and 12 degrees, so full lock is 23.5.
  float target = steer * maxAngle;
  if (stats.useCounterSteering && forwardKmh > 10.0f) {
    const Vector3 flat = Vec3::ProjectOnPlane(velocity, transform().up());
    const float drift = Vec3::SignedAngle(forward, flat, transform().up());
    // Only a real slide: small angles are the tyres' normal slip and feeding them back sways.
    constexpr float kSlideAngle = 5.0f;
    if (std::abs(drift) > kSlideAngle && std::abs(drift) < 90.0f) {
      // A slide of 15 degrees adds (15 - 5) * 0.5 = 5 degrees of steering.
      target += Mathf::Clamp((drift - Mathf::Sign(drift) * kSlideAngle) * 0.5f, -maxAngle, maxAngle);
    }
  }
  // The limit here is the standstill angle, not maxAngle, so counter-steering may pass the
  // narrower lock used at speed.
  target = Mathf::Clamp(target, -maxSteerAngle, maxSteerAngle);
  // At 150 degrees per second, a step of 0.02 s turns the wheels by 3 degrees at most.
  steerAngle_ = Mathf::MoveTowards(steerAngle_, target, steerSpeed * stats.steeringSensitivity * dt);

  // 5. Per wheel: suspension, drive, brakes and grip, with ABS and traction control.
  const float mass = rb->mass();
  // An even split: 1350 kg on four wheels gives about 3311 N each.
  const float perWheelWeight = mass * kGravity / static_cast<float>(wheels.size());
  const bool engineBrakes = engineRunning_ && inGear && throttle < 0.05f && speedKmh > 2.0f;
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    const VehicleWheel& w = wheels[i];
    const bool rear = w.axle == WheelAxle::Rear;
    chassis_.SetSuspension(i, rear ? stats.rear : stats.front, stats.wheelOffset);
    // Any foot brake cuts the engine force, because a wheel with engine force does not brake.
    float drive = drives(w) && drivenWheels > 0 && brake <= 0.0f
                      ? wheelTorque / w.radius / static_cast<float>(drivenWheels)
                      : 0.0f;
    if (stats.useTCS && drive != 0.0f && w.grip < kSlipping) drive *= 0.5f;
    float brakeForce = stats.maxBrakeTorque * brake / w.radius;
    if (stats.useABS && brakeForce > 0.0f && w.grip < kSlipping && speedKmh > 5.0f) brakeForce *= 0.5f;
    // Added after the ABS cut, so ABS does not soften the handbrake.
    if (rear && handbrake > 0.0f) brakeForce += stats.maxBrakeTorque * 1.5f * handbrake / w.radius;
    brakeForce += perWheelWeight * kRollingResistance;
    if (engineBrakes) brakeForce += mass * kEngineBraking / static_cast<float>(wheels.size());
    float grip = kTyreGrip;
    // A full handbrake halves rear grip from 1.2 to 0.6, which lets the tail slide out.
    if (rear) grip *= 1.0f - 0.5f * handbrake;
    // A tyre passes on no more than its grip times its load (Bullet lets twice that through
    // along the wheel). The first step has no load reading yet: then the weight stands in.
    const float load = chassis_.SuspensionForce(i);
    const float limit = grip * (load > 0.0f ? load : perWheelWeight);
    drive = Mathf::Clamp(drive, -limit, limit);
    brakeForce = std::min(brakeForce, limit);
    chassis_.SetDrive(i, drive, brakeForce, w.axle == WheelAxle::Front ? steerAngle_ : 0.0f, grip);
  }

  // 6. Air drag and the stability aids act on the body itself.
  if (speedKmh > 0.1f) rb->AddForce(-velocity * glm::length(velocity) * dragCoefficient);
  ApplyAids(dt, forwardKmh);
}

void VehicleController::ApplyAids(float dt, float forwardKmh) {
  Rigidbody* rb = rigidbody_.get();
  const bool grounded = std::any_of(wheels.begin(), wheels.end(), [](const VehicleWheel& w) { return w.grounded; });
  // In the air no tyre could give these corrections, and in reverse forwardKmh is negative, so
  // both are left alone.
  if (!grounded || forwardKmh < 5.0f) return;
  const Vector3 up = transform().up();
  const Vector3 forward = transform().forward();
  Vector3 v = rb->velocity();
  Vector3 w = rb->angularVelocity();
  if (stats.useSteeringHelper && stats.steeringHelperStrength > 0.0f) {
    // Bleed off some sideways slide, so the car goes where it points.
    const Vector3 lateral = v - forward * glm::dot(v, forward) - up * glm::dot(v, up);
    // With strength 0.5 and a step of 0.02 s, 5 % of the slide goes per step. The cap at 1 keeps a
    // large strength from reversing it.
    v -= lateral * std::min(1.0f, stats.steeringHelperStrength * 5.0f * dt);
  }
  if (stats.useESP && forwardKmh > 20.0f) {
    // Hold the yaw rate near what the steering asks for.
    const float wheelbase = chassis_.wheelbase();
    // Turning rate of a car that rolls without slipping: 72 km/h at 5 degrees on a 2.6 m wheelbase
    // gives about 0.67 rad/s.
    const float expected = forwardKmh / kMsToKmh * std::tan(steerAngle_ * Mathf::Deg2Rad) / wheelbase;
    const float yaw = glm::dot(w, up);
    const float error = yaw - expected;
    if (std::abs(error) > 0.3f) w -= up * (error * std::min(1.0f, 3.0f * dt));
  }
  rb->SetVelocity(v);
  rb->SetAngularVelocity(w);
}

void VehicleController::Update() {
  if (!chassis_.ready()) return;
  chassis_.PlaceWheelModels(wheels, stats.front.camber, stats.rear.camber);
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
  if (!useDamage || !collision.gameObject) return;
  if (!damageFilter.Contains(collision.gameObject->layer())) return;
  // The filters come before the once-per-step test, so a soft or ignored contact does not use up
  // the step's one hit.
  if (collision.MaxContactSpeed() < minimumCollisionForce) return;
  // Several colliders of either side begin touching in the same step: one crash, one hit.
  if (damageStep_ == Time::fixedTime) return;
  damageStep_ = Time::fixedTime;
  ++damageCount_;
  if (VehicleDamageReceiver* receiver = FindDamageReceiver()) receiver->TakeDamage();
}

// ---------------------------------------------------------------- bindings and state

void VehicleController::Bind(Bindings& b) {
  // The delayed start is bound in its void form, since StartEngineDelayed only hands back a
  // routine for the caller to start.
  b.Add("StartEngine", &VehicleController::StartEngine);
  b.Add("StopEngine", &VehicleController::StopEngine);
  b.Add("KillOrStartEngine", &VehicleController::KillOrStartEngine);
  b.Add("StartEngineWithDelay", &VehicleController::StartEngineWithDelay);
  b.Add("SetCanControl", &VehicleController::SetCanControl);
  b.Add("ShiftUp", &VehicleController::ShiftUp);
  b.Add("ShiftDown", &VehicleController::ShiftDown);
  b.Add("ShiftTo", &VehicleController::ShiftTo);
  b.Add("Repair", &VehicleController::Repair);
}

nlohmann::json VehicleController::Inspect() const {
  // Speed is worked out at the moment of the call; the inputs and steering angle are those of the
  // last step.
  nlohmann::json j = Behaviour::Inspect();
  j["speed"] = speed();
  j["engineRunning"] = engineRunning_;
  j["canControl"] = canControl;
  j["gear"] = GearLabel();
  j["direction"] = direction();
  j["throttleInput"] = throttleInput_;
  j["brakeInput"] = brakeInput_;
  j["steerAngle"] = steerAngle_;
  j["useDamage"] = useDamage;
  j["damageCount"] = damageCount_;
  j["stats"] = stats;
  return j;
}

}  // namespace kerbside
