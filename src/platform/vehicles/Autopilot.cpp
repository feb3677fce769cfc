#include "platform/vehicles/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicles/VehicleChassis.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {
namespace {

constexpr double kRadToDeg = 180.0 / GroundPose::kPi;
constexpr float kKmhPerMs = 3.6f;
constexpr float kStandstill = 0.3f;   // km/h
constexpr float kPedalBrakeAbove = 1.5f;  // km/h; slower, the handbrake stops it (see Pedals)
constexpr float kRetryPlan = 2.0f;    // seconds between tries while no way is found
constexpr float kStuckAfter = 3.0f;   // seconds without moving while asked to
constexpr float kSettleFor = 3.0f;    // seconds stopped on the target waiting to be taken
constexpr int kCorrections = 3;       // tries at lining up again before waiting it out
constexpr double kOffTrack = 1.2;     // metres beside the plan before planning again
constexpr double kOffHeading = 40.0;  // degrees off the plan's heading, likewise
constexpr double kSquareUp = 1.5;     // per metre: how fast the last metres turn the heading square

struct Span {
  float low, high;
};

// A collider's footprint on the ground and its height span, from its box in its own space.
bool Footprint(const Collider& c, GroundBox& box, Span& span) {
  Vector3 half(0.5f);
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    half = b->size() * 0.5f;
  } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    half = Vector3(s->radius());
  } else if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
    half = Vector3(k->radius());
    half[std::clamp(k->direction(), 0, 2)] = std::max(k->radius(), k->height() * 0.5f);
  } else {
    return false;
  }
  const Transform& t = c.transform();
  const Vector3 centre = t.TransformPoint(c.center());
  // The box's own axes laid on the ground: its forward, or its right when it points up.
  Vector3 axis = t.TransformDirection(Vec3::forward);
  if (std::hypot(axis.x, axis.z) < 0.2f) axis = t.TransformDirection(Vec3::right);
  const double yaw = std::atan2(axis.x, axis.z);
  box = {centre.x, centre.z, yaw, 0.0, 0.0};
  span = {centre.y, centre.y};
  for (int i = 0; i < 8; ++i) {
    const Vector3 local = c.center() + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                               (i & 4) ? half.z : -half.z);
    const Vector3 p = t.TransformPoint(local);
    const double dx = p.x - centre.x, dz = p.z - centre.z;
    box.halfLength = std::max(box.halfLength, std::abs(dx * std::sin(yaw) + dz * std::cos(yaw)));
    box.halfWidth = std::max(box.halfWidth, std::abs(dx * std::cos(yaw) - dz * std::sin(yaw)));
    span.low = std::min(span.low, p.y);
    span.high = std::max(span.high, p.y);
  }
  return true;
}

const char* DirectionWord(int direction) { return direction < 0 ? "reverse" : "forward"; }

}  // namespace

// ---------------------------------------------------------------- set-up

void Autopilot::Awake() { vehicle_ = GetComponent<VehicleController>(); }

void Autopilot::OnDisable() {
  if (state_ == State::Driving || state_ == State::Arrived) {
    if (VehicleController* car = vehicle_.get()) car->input().Clear();
  }
}

const char* Autopilot::StateName(State state) {
  switch (state) {
    case State::Off: return "off";
    case State::Driving: return "driving";
    case State::Arrived: return "parked";
    case State::GaveUp: return "gave up";
  }
  return "off";
}

void Autopilot::Measure() {
  VehicleController& car = *vehicle_;
  const Transform& root = car.transform();
  // The axles from the wheels; the turning point is the middle of the rear axle.
  double front = 0.0, rear = 0.0;
  int nFront = 0, nRear = 0;
  float wheelReach = 0.0f;
  for (const VehicleWheel& w : car.wheels) {
    if (!w.model) continue;
    const Vector3 p = VehicleChassis::PositionUnder(root, *w.model);
    wheelReach = std::max(wheelReach, std::abs(p.x) + 0.15f);
    if (w.axle == WheelAxle::Rear) {
      rear += p.z;
      ++nRear;
    } else {
      front += p.z;
      ++nFront;
    }
  }
  rearAxle_ = nRear ? rear / nRear : 0.0;
  wheelbase_ = nFront && nRear ? std::max(0.5, front / nFront - rearAxle_) : 2.6;

  // The hull from the vehicle's own solid boxes.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (BoxCollider* c : car.gameObject().GetComponentsInChildren<BoxCollider>()) {
    if (c->isTrigger()) continue;
    const Vector3 half = c->size() * 0.5f;
    for (int i = 0; i < 8; ++i) {
      const Vector3 local = c->center() + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                  (i & 4) ? half.z : -half.z);
      const Vector3 p = root.InverseTransformPoint(c->transform().TransformPoint(local));
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
  }
  if (minX > maxX) {  // no hull: the wheels stand in
    minX = -wheelReach;
    maxX = wheelReach;
    minZ = static_cast<float>(rearAxle_) - 0.8f;
    maxZ = static_cast<float>(rearAxle_ + wheelbase_) + 0.8f;
  }
  shape_.front = std::max(0.1, maxZ - rearAxle_);
  shape_.rear = std::max(0.1, rearAxle_ - minZ);
  shape_.halfWidth = std::max({0.3, static_cast<double>(maxX), static_cast<double>(-minX)});

  // The plan turns a little less tightly than the wheels can, so the steering can correct.
  const float speed = std::max(manoeuvreSpeed, 1.0f);
  const float lock = Mathf::Lerp(car.maxSteerAngle, car.highSpeedSteerAngle,
                                 Mathf::Clamp01(speed / std::max(car.highSpeedSteerAngleAtSpeed, 1.0f)));
  const double angle = std::clamp(lock * steeringShare, 5.0f, 60.0f) / kRadToDeg;
  shape_.turningRadius = wheelbase_ / std::tan(angle);
}

DrivePlanner::Vehicle Autopilot::VehicleShape() const { return shape_; }

std::optional<GroundBox> Autopilot::FootprintOf(const Collider& collider) {
  GroundBox box;
  Span span{};
  if (!Footprint(collider, box, span)) return std::nullopt;
  return box;
}

GroundPose Autopilot::OriginPose() const {
  const Transform& t = vehicle_->transform();
  const Vector3 p = t.position();
  const Vector3 f = t.forward();
  return {p.x, p.z, std::atan2(f.x, f.z)};
}

GroundPose Autopilot::RearAxle() const { return OriginPose().Shifted(rearAxle_); }

std::vector<GroundBox> Autopilot::GatherObstacles() const {
  std::vector<GroundBox> found;
  VehicleController* car = vehicle_.get();
  if (!car) return found;
  const Transform& self = car->transform();
  // The road is where the wheels stand (a heavy vehicle's body sinks on its springs).
  float ground = self.position().y;
  bool wheelSeen = false;
  for (const VehicleWheel& w : car->wheels) {
    if (!w.model) continue;
    const float bottom = w.model->position().y - w.radius;
    ground = wheelSeen ? std::min(ground, bottom) : bottom;
    wheelSeen = true;
  }
  // Anything from a little above the road to a little above the roof can be hit.
  const float low = ground + 0.1f;
  const float high = ground + 4.0f;
  for (const auto& go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    if (&go->transform() == &self || go->transform().IsChildOf(self)) continue;
    for (const auto& component : go->components()) {
      auto* c = dynamic_cast<Collider*>(component.get());
      if (!c || !c->isActiveAndEnabled() || !c->inWorld() || c->isTrigger()) continue;
      GroundBox box;
      Span span{};
      if (!Footprint(*c, box, span) || span.high < low || span.low > high) continue;
      // What the vehicle stands on is road, even where the wheels sink into it.
      if (span.high < ground + 0.6f && box.DistanceTo(self.position().x, self.position().z) <= 0.0) continue;
      found.push_back(box);
    }
  }
  return found;
}

// ---------------------------------------------------------------- operations

void Autopilot::DriveTo(const Vector3& position, float yawDegrees, Arrival arrival, const std::string& name) {
  if (!vehicle_) vehicle_ = GetComponent<VehicleController>();
  name_ = name.empty() ? "the target" : name;
  target_ = GroundPose::FromWorld(position, yawDegrees);
  arrival_ = arrival;
  problem_.clear();
  path_.clear();
  along_.clear();
  legs_.clear();
  arrivalDirection_ = 0;
  elapsed_ = phaseTime_ = retryIn_ = stuckTime_ = speedIntegral_ = 0.0f;
  replans_ = corrections_ = escape_ = 0;
  announced_ = escaping_ = false;
  phase_ = Phase::Plan;
  if (!vehicle_) {
    state_ = State::Driving;  // gives up at once, with the reason, on the next step
    return;
  }
  Measure();
  state_ = State::Driving;
}

void Autopilot::Stop() {
  if (state_ != State::Off) {
    if (VehicleController* car = vehicle_.get()) car->input().Clear();
  }
  state_ = State::Off;
  path_.clear();
  legs_.clear();
}

void Autopilot::Bind(Bindings& b) { b.Add("Stop", &Autopilot::Stop); }

// ---------------------------------------------------------------- every physics step

void Autopilot::FixedUpdate() {
  if (state_ == State::Off || state_ == State::GaveUp) return;
  VehicleController* car = vehicle_.get();
  if (!car) {
    GiveUp("the vehicle is gone");
    return;
  }
  if (state_ == State::Arrived) {
    Hold();
    return;
  }
  const float dt = Time::fixedDeltaTime;
  elapsed_ += dt;
  phaseTime_ += dt;
  if (reached && reached()) {
    state_ = State::Arrived;
    Debug::Log(fmt::format("Autopilot: parked in {0} after {1:.1f} s", name_, elapsed_));
    Hold();
    return;
  }
  if (elapsed_ >= timeLimit) {
    // Without a plan the planner's answer says it all; else say what went wrong last.
    std::string reason = name_ + " was not reached in time";
    if (!problem_.empty()) reason = path_.empty() ? problem_ : reason + " (last trouble: " + problem_ + ")";
    GiveUp(reason);
    return;
  }
  Rigidbody* body = car->rigidbody();
  if (body && body->isKinematic()) {
    Hold();  // something holds the vehicle in place (a finished bay glides it): wait
    return;
  }
  if (!car->engineRunning()) {
    if (!car->engineStarting()) {
      Debug::Log("Autopilot: starting the engine");
      car->StartEngineWithDelay();
    }
    Hold();
    return;
  }
  if (!car->canControl) {
    problem_ = "the vehicle is not under control";
    Hold();
    return;
  }

  const float kmh = car->forwardSpeed();
  switch (phase_) {
    case Phase::Plan:
      Hold();
      if (std::abs(kmh) > 1.0f) return;  // plans start from a standstill
      if (retryIn_ > 0.0f) {
        retryIn_ -= dt;
        return;
      }
      Replan(problem_);
      return;
    case Phase::Steer: {
      // Turn the wheels before moving off, so the first metres follow the plan.
      const Leg& leg = legs_[leg_];
      const double curvature = PursuitCurvature(RearAxle(), leg, 2.5);
      Hold();
      car->input().steer = SteerFor(curvature);
      const float wanted = static_cast<float>(std::atan(wheelbase_ * curvature) * kRadToDeg);
      if (std::abs(car->steerAngle() - Mathf::Clamp(wanted, -car->maxSteerAngle, car->maxSteerAngle)) < 3.0f ||
          phaseTime_ > 1.5f) {
        phase_ = Phase::Drive;
        phaseTime_ = 0.0f;
        stuckTime_ = 0.0f;
        speedIntegral_ = 0.0f;
      }
      return;
    }
    case Phase::Drive:
      Track(dt);
      return;
    case Phase::Stop:
      Hold();
      if ((std::abs(kmh) < kStandstill && phaseTime_ > 0.25f) || phaseTime_ > 3.0f) {
        if (leg_ + 1 < static_cast<int>(legs_.size())) {
          ++leg_;
          progress_ = legs_[leg_].begin;
          phase_ = Phase::Steer;
          phaseTime_ = 0.0f;
        } else if (escaping_) {
          escaping_ = false;  // clear of it: now the real plan
          phase_ = Phase::Plan;
          retryIn_ = 0.0f;
        } else {
          Finish();
        }
      }
      return;
    case Phase::Settle:
      Hold();
      if (phaseTime_ > kSettleFor && corrections_ < kCorrections) {
        if (reached) problem_ = name_ + " did not take the vehicle where it stopped";
        ++corrections_;
        Replan("lining up again");
      }
      return;
  }
}

bool Autopilot::Replan(const std::string& why) {
  DrivePlanner::Request request;
  request.start = RearAxle();
  request.goal = target_.Shifted(rearAxle_);
  request.vehicle = shape_;
  request.arrival = arrival_;
  request.finalStraight = finalStraight;
  request.obstacles = GatherObstacles();
  request.obstacles.insert(request.obstacles.end(), keepOut.begin(), keepOut.end());
  phaseTime_ = 0.0f;
  // Stuck against something: first back off (or pull away) a little, then plan from there.
  const int escape = escape_;
  escape_ = 0;
  if (escape != 0 && Escape(escape, request)) return true;

  // Tight spots: keep less room if the full clearance finds no way.
  DrivePlanner::Result result;
  for (double room : {static_cast<double>(clearance), std::min(0.1, static_cast<double>(clearance))}) {
    request.clearance = room;
    result = DrivePlanner::Plan(request);
    if (result.found) break;
  }
  if (!result.found && result.why == DrivePlanner::Failure::StartBlocked) {
    // Already touching something (pushed there, or placed there): move away from it first.
    const GroundBox here = shape_.FootprintAt(request.start, request.clearance);
    double ahead = 0.0;
    for (const GroundBox& o : request.obstacles) {
      if (here.Overlaps(o)) ahead += (o.x - here.x) * std::sin(here.yaw) + (o.z - here.z) * std::cos(here.yaw);
    }
    if (Escape(ahead > 0.0 ? -1 : 1, request)) return true;
  }
  if (!result.found) {
    const std::string problem = "no way to " + name_ + ": " + result.failure;
    if (problem != problem_) Debug::Log("Autopilot: " + problem);
    problem_ = problem;
    phase_ = Phase::Plan;
    // A long search that found nothing is not worth repeating often.
    retryIn_ = result.why == DrivePlanner::Failure::SearchExhausted ? 3.0f * kRetryPlan : kRetryPlan;
    path_.clear();
    legs_.clear();
    return false;
  }

  Follow(std::move(result.waypoints));
  arrivalDirection_ = result.arrivalDirection;
  const std::string route = fmt::format("{0:.1f} m in {1} leg{2}", result.length, result.legs, result.legs == 1 ? "" : "s");
  if (!announced_) {
    Debug::Log(fmt::format("Autopilot: driving to {0} ({1}): {2}", name_, DirectionWord(arrivalDirection_), route));
    announced_ = true;
  } else {
    ++replans_;
    Debug::Log(fmt::format("Autopilot: new way to {0} ({1}): {2}", name_, why.empty() ? "again" : why, route));
  }
  return true;
}

bool Autopilot::Escape(int direction, const DrivePlanner::Request& request) {
  // Whatever the vehicle touches now is what it moves away from: it does not count here.
  constexpr double kRoom = 0.05;
  const GroundBox here = shape_.FootprintAt(request.start, kRoom);
  std::vector<GroundBox> others;
  for (const GroundBox& o : request.obstacles) {
    if (!here.Overlaps(o)) others.push_back(o);
  }
  for (double length : {1.5, 1.0, 0.6}) {
    bool free = true;
    for (double s = 0.25; s <= length + 1e-9 && free; s += 0.25) {
      const GroundBox box = shape_.FootprintAt(request.start.Shifted(direction * s), kRoom);
      for (const GroundBox& o : others) free = free && !box.Overlaps(o);
    }
    if (!free) continue;
    std::vector<DrivePlanner::Waypoint> way;
    const int n = static_cast<int>(std::ceil(length / 0.1));
    for (int i = 0; i <= n; ++i) way.push_back({request.start.Shifted(direction * length * i / n), direction, 0.0});
    Follow(std::move(way));
    escaping_ = true;
    Debug::Log(direction < 0 ? "Autopilot: backing away from an obstacle" : "Autopilot: pulling away from an obstacle");
    return true;
  }
  return false;
}

void Autopilot::Follow(std::vector<DrivePlanner::Waypoint> way) {
  path_ = std::move(way);
  along_.assign(path_.size(), 0.0);
  for (size_t i = 1; i < path_.size(); ++i) along_[i] = along_[i - 1] + path_[i - 1].pose.DistanceTo(path_[i].pose);
  // Legs: runs in one direction, each starting where the last one turned back.
  legs_.clear();
  Leg leg{0, 0, path_.size() > 1 ? path_[1].direction : 1};
  for (int i = 1; i < static_cast<int>(path_.size()); ++i) {
    if (path_[i].direction != leg.direction) {
      leg.end = i - 1;
      legs_.push_back(leg);
      leg = {i - 1, i, path_[i].direction};
    }
    leg.end = i;
  }
  legs_.push_back(leg);
  leg_ = 0;
  progress_ = 0;
  escaping_ = false;
  phase_ = Phase::Steer;
  phaseTime_ = 0.0f;
  stuckTime_ = 0.0f;
}

int Autopilot::Nearest(const GroundPose& at, const Leg& leg) const {
  // The plan is walked forwards only, a few metres at a time: it may pass close to itself.
  int best = std::clamp(progress_, leg.begin, leg.end);
  double bestDistance = at.DistanceTo(path_[best].pose);
  for (int i = best + 1; i <= std::min(leg.end, best + 40); ++i) {
    const double d = at.DistanceTo(path_[i].pose);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

double Autopilot::PursuitCurvature(const GroundPose& at, const Leg& leg, double lookahead) const {
  const int d = leg.direction;
  double gx = 0.0, gz = 0.0;
  bool found = false;
  for (int i = std::clamp(progress_, leg.begin, leg.end); i <= leg.end; ++i) {
    if (at.DistanceTo(path_[i].pose) >= lookahead) {
      gx = path_[i].pose.x;
      gz = path_[i].pose.z;
      found = true;
      break;
    }
  }
  if (!found) {
    // Past the leg's end the aim runs on along its last heading, which lines the vehicle up.
    const GroundPose& end = path_[leg.end].pose;
    const double tx = d * end.forwardX(), tz = d * end.forwardZ();
    const double ox = end.x - at.x, oz = end.z - at.z;
    // |o + t * dir| = lookahead, the larger root
    const double b = ox * tx + oz * tz;
    const double c = ox * ox + oz * oz - lookahead * lookahead;
    const double disc = b * b - c;
    const double t = disc > 0.0 ? -b + std::sqrt(disc) : lookahead;
    gx = end.x + t * tx;
    gz = end.z + t * tz;
  }
  // Seen from the vehicle facing the way it drives.
  const double hx = d * at.forwardX(), hz = d * at.forwardZ();
  const double rx = d * at.rightX(), rz = d * at.rightZ();
  const double dx = gx - at.x, dz = gz - at.z;
  const double ahead = dx * hx + dz * hz;
  const double side = dx * rx + dz * rz;
  const double alpha = std::atan2(side, ahead);
  const double distance = std::max(std::hypot(dx, dz), 0.5);
  // Backwards, a bend to the right of the way driven turns the yaw the other way.
  return d * 2.0 * std::sin(alpha) / distance;
}

float Autopilot::SteerFor(double curvature) const {
  const VehicleController& car = *vehicle_;
  const float lock = Mathf::Lerp(car.maxSteerAngle, car.highSpeedSteerAngle,
                                 Mathf::Clamp01(car.speed() / std::max(car.highSpeedSteerAngleAtSpeed, 1.0f)));
  const float angle = static_cast<float>(std::atan(wheelbase_ * curvature) * kRadToDeg);
  return Mathf::Clamp(angle / std::max(lock, 1.0f), -1.0f, 1.0f);
}

void Autopilot::Track(float dt) {
  VehicleController& car = *vehicle_;
  const Leg& leg = legs_[leg_];
  const GroundPose at = RearAxle();
  const float kmh = car.forwardSpeed();
  const double speed = kmh / kKmhPerMs * leg.direction;  // m/s, positive the way the leg goes

  progress_ = Nearest(at, leg);
  const DrivePlanner::Waypoint& near = path_[progress_];
  const double ox = at.x - near.pose.x, oz = at.z - near.pose.z;
  const double passed = leg.direction * (ox * near.pose.forwardX() + oz * near.pose.forwardZ());
  const double remaining = along_[leg.end] - along_[progress_] - passed;
  const double beside = ox * near.pose.rightX() + oz * near.pose.rightZ();
  const double headingOff = std::abs(near.pose.YawTo(at)) * kRadToDeg;
  if (std::abs(beside) > kOffTrack || headingOff > kOffHeading) {
    problem_ = "strayed from the planned way";
    phase_ = Phase::Plan;
    Hold();
    return;
  }
  // Stop at the leg's end: a quick brake from the creeping speed stops within centimetres.
  if (remaining <= std::max(0.0, speed) * std::max(0.0, speed) / 16.0 + 0.03) {
    phase_ = Phase::Stop;
    phaseTime_ = 0.0f;
    Hold();
    return;
  }

  const double lookahead = std::clamp(1.0 + 0.6 * std::abs(speed), 1.5, 7.0);
  double curvature = PursuitCurvature(at, leg, lookahead);
  if (leg_ + 1 == static_cast<int>(legs_.size())) {
    // On the last metres the heading matters more than a hand's breadth to the side: turning
    // to close a small offset would leave the vehicle askew where it stops.
    const double w = std::clamp((3.0 - remaining) / 1.5, 0.0, 1.0);
    const double square = kSquareUp * at.YawTo(near.pose);
    curvature = (1.0 - w) * curvature + w * leg.direction * square;
  }
  const float steer = SteerFor(curvature);

  // The speed wanted: cruise on straights, slower on curves and backwards, creeping to stops.
  double top = (leg.direction > 0 ? cruiseSpeed : manoeuvreSpeed) / kKmhPerMs;
  const double braking = 1.2;  // m/s² the profile plans with
  const double look = std::max(6.0, speed * speed / (2.0 * braking) + 3.0);
  for (int i = progress_; i <= leg.end && along_[i] - along_[progress_] < look; ++i) {
    if (std::abs(path_[i].curvature) > 1e-3) {
      top = std::min(top, static_cast<double>(manoeuvreSpeed / kKmhPerMs));
      break;
    }
  }
  const double creep = approachSpeed / kKmhPerMs;
  double wanted = std::min(top, std::sqrt(creep * creep + 2.0 * braking * std::max(0.0, remaining - 0.6)));
  // Wheels still swinging across: creep until they catch up.
  const float steerWanted = static_cast<float>(std::atan(wheelbase_ * curvature) * kRadToDeg);
  if (std::abs(car.steerAngle() - Mathf::Clamp(steerWanted, -car.maxSteerAngle, car.maxSteerAngle)) > 12.0f) {
    wanted = std::min(wanted, creep);
  }

  const double error = wanted - speed;
  speedIntegral_ = Mathf::Clamp(speedIntegral_ + static_cast<float>(error) * dt * 0.4f, -0.3f, 0.4f);
  const float u = 0.35f * static_cast<float>(error) + speedIntegral_;
  float drive = Mathf::Clamp(u, 0.0f, 0.8f);
  float brake = u < -0.1f ? Mathf::Clamp(-u * 0.5f, 0.0f, 1.0f) : 0.0f;
  if (speed < -0.3) {  // rolling the wrong way
    drive = 0.0f;
    brake = 0.6f;
  }
  Pedals(leg.direction, drive, brake);
  car.input().steer = steer;

  // Asked to move but not moving: something is in the way.
  if (wanted > 0.3 && std::abs(speed) < 0.1 && !car.changingGear()) {
    stuckTime_ += dt;
  } else {
    stuckTime_ = 0.0f;
  }
  if (stuckTime_ > kStuckAfter) {
    problem_ = "stuck on the way to " + name_;
    stuckTime_ = 0.0f;
    escape_ = -leg.direction;
    phase_ = Phase::Plan;
  }
}

void Autopilot::Pedals(int direction, float drive, float brake) {
  VehicleController& car = *vehicle_;
  VehicleInput& in = car.input();
  const float kmh = car.forwardSpeed();
  const GearboxMode mode = car.gearboxMode();
  in.throttle = in.brake = in.handbrake = in.boost = 0.0f;
  const int gear = car.currentGear();
  const bool inGear = !car.changingGear() && (direction > 0 ? gear >= 1 : gear == VehicleGearbox::kReverse);
  if (!inGear) {
    // Change gear at a standstill, the way the gearbox mode wants it.
    if (std::abs(kmh) > 1.0f || car.changingGear()) {
      in.handbrake = 1.0f;
      return;
    }
    if (mode == GearboxMode::Automatic) {
      // Holding the brake at a standstill engages reverse; the throttle engages first.
      if (direction < 0) {
        in.brake = 1.0f;
      } else {
        in.throttle = 0.2f;
      }
    } else {
      car.ShiftTo(direction > 0 ? 1 : VehicleGearbox::kReverse);
      in.handbrake = 1.0f;
    }
    return;
  }
  float throttlePedal = drive;
  float brakePedal = brake;
  if (mode == GearboxMode::Automatic && direction < 0) std::swap(throttlePedal, brakePedal);  // the pedals swap in reverse
  // An automatic gearbox reads a braking pedal at a standstill as a wish to change direction:
  // slow as that, the handbrake does the stopping.
  if (mode == GearboxMode::Automatic && brake > 0.0f && std::abs(kmh) < kPedalBrakeAbove) {
    in.handbrake = brake;
    (direction < 0 ? throttlePedal : brakePedal) = 0.0f;
  }
  in.throttle = throttlePedal;
  in.brake = brakePedal;
}

void Autopilot::Hold() {
  VehicleController& car = *vehicle_;
  const float kmh = car.forwardSpeed();
  const float steer = car.input().steer;
  if (std::abs(kmh) > kPedalBrakeAbove) {
    Pedals(kmh > 0.0f ? 1 : -1, 0.0f, 1.0f);
    if (std::abs(kmh) < 6.0f) car.input().handbrake = 1.0f;
  } else {
    VehicleInput& in = car.input();
    in.throttle = in.brake = in.boost = 0.0f;
    in.handbrake = 1.0f;
  }
  car.input().steer = steer;
}

void Autopilot::Finish() {
  const GroundPose at = OriginPose();
  const double off = at.DistanceTo(target_);
  const double yawOff = std::abs(at.YawTo(target_)) * kRadToDeg;
  phaseTime_ = 0.0f;
  if (off <= positionTolerance && yawOff <= headingTolerance) {
    if (reached) {
      phase_ = Phase::Settle;  // the trigger decides; it is asked every step
      return;
    }
    state_ = State::Arrived;
    Debug::Log(fmt::format("Autopilot: parked in {0} after {1:.1f} s ({2:.2f} m, {3:.1f} degrees off)", name_, elapsed_,
                           off, yawOff));
    return;
  }
  problem_ = fmt::format("stopped {0:.2f} m and {1:.1f} degrees off {2}", off, yawOff, name_);
  if (corrections_ < kCorrections) {
    ++corrections_;
    phase_ = Phase::Plan;
    Replan(fmt::format("lining up: {0:.2f} m, {1:.1f} degrees off", off, yawOff));
  } else {
    phase_ = Phase::Settle;  // no more tries: wait for the time limit
  }
}

void Autopilot::GiveUp(const std::string& reason) {
  state_ = State::GaveUp;
  problem_ = reason;
  Debug::Log(fmt::format("Autopilot: gave up after {0:.0f} s: {1}", elapsed_, reason));
  if (VehicleController* car = vehicle_.get()) car->input().Clear();
  path_.clear();
  legs_.clear();
}

nlohmann::json Autopilot::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["state"] = StateName(state_);
  j["target"] = name_;
  j["elapsed"] = elapsed_;
  j["problem"] = problem_;
  j["legs"] = legs_.size();
  j["leg"] = leg_;
  j["arrivalDirection"] = arrivalDirection_;
  j["replans"] = replans_;
  return j;
}

}  // namespace kerbside
