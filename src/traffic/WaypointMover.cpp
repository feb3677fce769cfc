/*
 * Walks an object along a path by index. Start and OnEnable lead to BeginWalk, which picks the
 * first waypoint and resets the walk; Update then steers towards targetPosition, and Arrive
 * advances currentWaypoint and sets the next target. Blocked has to run before Move, since it sets
 * the movementSpeed that Move uses. A currentWaypoint of -1 means the walk is over, and Update
 * then moves nothing until an operation or a new BeginWalk sets an index again.
 */
#include "traffic/WaypointMover.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {
namespace {

// The obstacle ray restarts this far past a collider of the walker's own.
constexpr float kPastOwnCollider = 0.01f;
// Bounds the loop in Blocked: one cast plus eight repeats. If all nine hit the walker's own
// colliders, the way counts as free.
constexpr int kOwnCollidersSkipped = 8;

}  // namespace

// ---------------------------------------------------------------- the path

bool WaypointMover::HasPath() const {
  // A holder without waypoints counts as no path at all.
  const WaypointsHolder* holder = waypointsHolder.get();
  return holder && !holder->waypoints.empty();
}

int WaypointMover::WaypointCount() const {
  const WaypointsHolder* holder = waypointsHolder.get();
  return holder ? static_cast<int>(holder->waypoints.size()) : 0;
}

Waypoint* WaypointMover::WaypointAt(int index) const {
  // Covers the ended index -1 and a missing holder too, whose count is 0. An entry within range
  // can still be empty, so callers test the result.
  if (index < 0 || index >= WaypointCount()) return nullptr;
  return waypointsHolder->waypoints[index].get();
}

Vector3 WaypointMover::WithIgnoredAxes(Vector3 p) const {
  // An ignored axis then adds nothing to the distance: with y ignored, a walker at y 1.5 turns the
  // waypoint (4, 0, 9) into (4, 1.5, 9). The result is a snapshot and does not follow later
  // movement along that axis.
  const Vector3 own = transform().position();
  if (ignorePositionAtAxis.x) p.x = own.x;
  if (ignorePositionAtAxis.y) p.y = own.y;
  if (ignorePositionAtAxis.z) p.z = own.z;
  return p;
}

int WaypointMover::Wrapped(int index) const {
  // Meant for single steps, as anything outside the range lands on the opposite end: with 5
  // waypoints, -1 gives 4 and 5 gives 0.
  const int n = WaypointCount();
  if (n == 0) return 0;
  if (index < 0) return n - 1;
  if (index >= n) return 0;
  return index;
}

// ---------------------------------------------------------------- lifecycle

void WaypointMover::Start() {
  // Set even if there is no path yet, so that a later enabling can begin the walk once one is
  // assigned.
  started_ = true;
  BeginWalk();
}

void WaypointMover::BeginWalk() {
  if (!HasPath()) {
    Debug::LogWarning("No WaypointsHolder attached to " + gameObject().name());
    return;
  }
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    // Adds to the constraints already set. Without the freeze, physics could turn the body against
    // the rotation that Move and Roll write.
    body->SetConstraints(body->constraints() | RigidbodyConstraints::FreezeRotation);
  }
  // Kept apart from movementSpeed because Blocked lowers that one near an obstacle and needs the
  // full value to scale from and return to.
  initialMovementSpeed = movementSpeed;

  int start = 0;
  if (StartFromNearestWaypoint) {
    float nearest = 0.0f;
    bool found = false;
    for (int i = 0; i < WaypointCount(); ++i) {
      const Waypoint* w = WaypointAt(i);
      // Empty entries are passed over. If every entry is empty, start stays 0 and the check on
      // `first` below ends the walk.
      if (!w) continue;
      const float d = Vec3::Distance(transform().position(), WithIgnoredAxes(w->transform().position()));
      if (!found || d < nearest) {  // the first one wins on equal distances
        nearest = d;
        start = i;
        found = true;
      }
    }
  }
  // A new path is walked from its start, forwards, whatever the last one left behind.
  currentWaypoint = start;
  // Equal to currentWaypoint until the first arrival, so Roll sees a segment of no length and uses
  // this waypoint's own angle.
  previousWaypoint = start;
  direction = 1;
  loopNumber = 1;
  delayTillTime = 0.0;
  velocity = Vec3::zero;
  callExitFunction = false;
  onWaypoint = false;

  Waypoint* first = WaypointAt(start);
  if (!first) {
    currentWaypoint = -1;
    Debug::LogWarning("Waypoint is missed in " + gameObject().name());
    return;
  }
  // The jump takes the full position, ignored axes included. It must precede the target, which
  // copies the walker's own coordinates on those axes.
  if (MoveOnWayImmediately) transform().SetPosition(first->transform().position());
  targetPosition = WithIgnoredAxes(first->transform().position());
}

void WaypointMover::OnEnable() {
  // A bus gets neither the lifetime nor a restart: enabled again, it goes on towards the waypoint
  // it was heading for.
  if (isBus) return;
  switchOff_ = StartCoroutine(SwitchOffLater());
  // Re-enabled after a change of path: walk the new one from its start. The first
  // enabling leaves that to Start.
  if (started_) BeginWalk();
}

void WaypointMover::OnDisable() {
  // An earlier enabling's switch-off must not catch a later one.
  if (switchOff_.valid()) StopCoroutine(switchOff_);
  switchOff_ = Coroutine();
}

Routine WaypointMover::SwitchOffLater() {
  co_await WaitForSeconds{kLifetime};
  // The handle is cleared first, so that an OnDisable caused by the next two lines finds nothing
  // to stop; otherwise it would stop this very routine.
  switchOff_ = Coroutine();
  SetEnabled(false);
  gameObject().SetActive(false);
}

void WaypointMover::OnTriggerEnter(Collider& other) {
  if (!isBus || !other.GetComponent<Waypoint>()) return;
  // Switched off before the event, so a listener that enables the bus again has the last word.
  SetEnabled(false);
  toCallWhenBusOnDesination.Invoke();
}

// ---------------------------------------------------------------- every frame

bool WaypointMover::Blocked() {
  // At 0 the check is off, and movementSpeed is left as it is.
  if (preventCollisionDistance <= 0.0f) return false;
  const Vector3 dir = transform().forward();
  Vector3 origin = transform().position();
  float travelled = 0.0f;
  for (int skipped = 0; skipped <= kOwnCollidersSkipped; ++skipped) {
    RaycastHit hit;
    // Each repeat gets only the length that remains, so the casts together reach no further than
    // preventCollisionDistance. With 3 in all and an own collider hit at 0.4, the next ray starts
    // 0.41 ahead and is 2.59 long.
    const float left = preventCollisionDistance - travelled;
    if (left <= 0.0f || !Physics::Raycast(origin, dir, hit, left, Physics::DefaultRaycastLayers(),
                                          QueryTriggerInteraction::Ignore)) {
      break;
    }
    const Transform* hitObject = hit.transform();
    if (hitObject && hitObject->IsChildOf(transform())) {
      // The walker's own body is no obstacle: look on past it.
      travelled += hit.distance + kPastOwnCollider;
      origin = hit.point + dir * kPastOwnCollider;
      continue;
    }
    const float distance = travelled + hit.distance;
    if (!smoothCollisionPreventing) return true;
    // The speed falls in proportion to the gap: a cruising speed of 5, a range of 3 and an
    // obstacle at 1.5 give 2.5. The test below then amounts to a gap under 1 unit, here a speed
    // under 1.67.
    movementSpeed = initialMovementSpeed * distance / preventCollisionDistance;
    return movementSpeed < initialMovementSpeed / preventCollisionDistance;
  }
  // Nothing ahead: back to the cruising speed, which also brings in a value set by
  // ChangeWaypointMoverSpeed or by a waypoint.
  movementSpeed = initialMovementSpeed;
  return false;
}

void WaypointMover::Update() {
  if (!HasPath()) return;
  // Called ahead of the other tests, so the speed is kept up to date while the walker waits or is
  // suspended.
  const bool blocked = Blocked();

  if (dynamicWaypointsUpdate && currentWaypoint >= 0) {
    if (const Waypoint* w = WaypointAt(currentWaypoint)) {
      const Vector3 at = w->transform().position();
      if (targetPosition != at) {
        targetPosition = at;
        // Faces the waypoint's true place before the ignored axes are put back. As this comes
        // ahead of the waiting test, a waiting walker turns to a moved waypoint too.
        transform().LookAt(targetPosition);
        targetPosition = WithIgnoredAxes(targetPosition);
      }
    }
  }

  if (blocked || suspended || currentWaypoint < 0 || Time::time <= delayTillTime) {
    inMove = false;
    return;
  }
  inMove = true;
  const float d = Vec3::Distance(transform().position(), targetPosition);
  if (d < waypointActivationDistance) {
    Arrive();
  } else {
    onWaypoint = false;
    SendExitOperation();
  }
  // Also runs in the frame of an arrival, so a delay takes hold from the next Update, and a walk
  // that has just ended makes one last move towards its old target.
  Move(Time::deltaTime);
  Roll();
}

void WaypointMover::Arrive() {
  if (const Waypoint* w = WaypointAt(currentWaypoint)) {
    // Arriving at time 12 with a delay of 3 holds the walker until the time has passed 15.
    if (w->delay > 0.0f) delayTillTime = Time::time + w->delay;
    // Sent before the index moves on, while currentWaypoint still names the waypoint reached.
    if (!w->callFunction.empty()) gameObject().SendMessage(w->callFunction);
    if (w->newMoverSpeed > 0.0f) initialMovementSpeed = w->newMoverSpeed;
  }
  onWaypoint = true;
  previousWaypoint = currentWaypoint;
  currentWaypoint += direction;

  const int n = WaypointCount();
  // Past either end. With 4 waypoints walked forwards the index is now 4: Cycled goes to 0, or to
  // 3 when walking backwards, and PingPong visits 0 1 2 3 3 2 1 0 0 1.
  if (currentWaypoint < 0 || currentWaypoint >= n) {
    switch (loopingType) {
      case LoopType::Once:
        currentWaypoint = -1;
        break;
      case LoopType::Cycled:
        currentWaypoint = currentWaypoint < 0 ? n - 1 : 0;
        break;
      case LoopType::PingPong:
        // Turn back on the end waypoint: it is reached once more before the walk returns.
        direction = -direction;
        currentWaypoint = previousWaypoint;
        break;
      case LoopType::SeveralTimes:
        // loopNumber starts at 1 and counts the lap in progress, so 3 loops restart twice. A
        // setting of 0 or 1 gives a single lap.
        if (loopNumber < numberOfLoops) {
          currentWaypoint = 0;
          ++loopNumber;
        } else {
          currentWaypoint = -1;
        }
        break;
    }
  }
  if (currentWaypoint >= 0) {
    if (const Waypoint* next = WaypointAt(currentWaypoint)) {
      targetPosition = WithIgnoredAxes(next->transform().position());
    } else {
      // The target stays where it was. After a wrap to 0 while walking forwards, this step gives
      // -1 and ends the walk.
      currentWaypoint -= direction;
      Debug::LogWarning("Waypoint is missed in " + gameObject().name());
    }
  }
  callExitFunction = true;
}

void WaypointMover::SendExitOperation() {
  // Runs in frames where the new target is not yet reached, so after a delay the message goes out
  // when the wait is over. Arrive raises callExitFunction and this method lowers it, giving at
  // most one message per arrival, and only while the walker is still near the waypoint it leaves.
  const Waypoint* previous = WaypointAt(previousWaypoint);
  if (!previous || previous->callExitFunction.empty() || !callExitFunction) return;
  if (Vec3::Distance(transform().position(), previous->transform().position()) >= waypointActivationDistance) return;
  callExitFunction = false;
  gameObject().SendMessage(previous->callExitFunction);
}

void WaypointMover::Turn2D(const Vector3& toTarget, float share) {
  const Vector3 flat(toTarget.x, toTarget.y, 0.0f);
  // No direction can be taken from a target straight on the walker, so the heading stays.
  if (Vec3::Magnitude(flat) < 1e-6f) return;
  const Vector3 right = transform().right();
  const float angle = Vec3::SignedAngle(Vector3(right.x, right.y, 0.0f), flat, Vec3::forward);
  // In 2D the local right axis is the heading. Pointing along x with the target along y makes the
  // angle 90; a share of 0.25 turns 22.5 degrees. The clamp stops a long frame from turning past
  // the target.
  transform().Rotate(Vec3::forward, angle * Mathf::Clamp01(share), Space::World);
}

void WaypointMover::Move(float dt) {
  Transform& t = transform();
  // Speed is in units per second: 5 over a 0.02 s frame moves 0.1. SmoothDamping and Teleport do
  // not use the step.
  const float step = movementSpeed * dt;
  switch (followingType) {
    case FollowType::Simple:
      // Stops exactly on the target, however long the step.
      t.SetPosition(Vec3::MoveTowards(t.position(), targetPosition, step));
      break;
    case FollowType::Facing:
      t.LookAt(targetPosition);
      // Takes the full step even when the target is nearer, so arrival depends on
      // waypointActivationDistance and not on an exact hit.
      t.Translate(Vec3::forward * step);
      break;
    case FollowType::SmoothFacing: {
      const Vector3 toTarget = targetPosition - t.position();
      // A zero vector has no direction to look along.
      if (Vec3::Magnitude(toTarget) > 1e-6f) {
        t.SetRotation(Quat::Slerp(t.rotation(), Quat::LookRotation(toTarget), Mathf::Clamp01(damping * dt)));
      }
      t.Translate(Vec3::forward * step);
      break;
    }
    case FollowType::SmoothDamping: {
      // The speed is the smoothing time here; the damper itself keeps it above 0.
      const Vector3 p = t.position();
      // velocity carries the damper's state for each axis from frame to frame, which is why
      // BeginWalk clears it. A smaller movementSpeed closes in faster in this mode.
      t.SetPosition({Mathf::SmoothDamp(p.x, targetPosition.x, velocity.x, movementSpeed, dt),
                     Mathf::SmoothDamp(p.y, targetPosition.y, velocity.y, movementSpeed, dt),
                     Mathf::SmoothDamp(p.z, targetPosition.z, velocity.z, movementSpeed, dt)});
      break;
    }
    case FollowType::Teleport:
      t.SetPosition(targetPosition);
      break;
    case FollowType::InvertedFacing:
      t.LookAt(targetPosition);
      // After the half turn the object's back points at the target, so moving along Vec3::back
      // walks it there backwards.
      t.Rotate(Vec3::up, 180.0f, Space::Self);
      t.Translate(Vec3::back * step);
      break;
    case FollowType::Simple2D: {
      // Faces the target at once and never overshoots it.
      const Vector3 toTarget = targetPosition - t.position();
      Turn2D(toTarget, 1.0f);
      t.Translate(Vec3::right * std::min(step, Vec3::Magnitude(Vector3(toTarget.x, toTarget.y, 0.0f))));
      break;
    }
    case FollowType::Facing2D:
      Turn2D(targetPosition - t.position(), 1.0f);
      t.Translate(Vec3::right * step);
      break;
    case FollowType::SmoothFacing2D:
      Turn2D(targetPosition - t.position(), damping * dt);
      t.Translate(Vec3::right * step);
      break;
  }
}

void WaypointMover::Roll() {
  // In the 2D modes the rotation about z is the heading itself.
  if (followingType == FollowType::Simple2D || followingType == FollowType::Facing2D ||
      followingType == FollowType::SmoothFacing2D) {
    return;
  }
  const Waypoint* previous = WaypointAt(previousWaypoint);
  const Waypoint* current = WaypointAt(currentWaypoint);
  // An ended walk has no current waypoint, so the last roll is kept.
  if (!previous || !current) return;
  const float segment = Vec3::Distance(previous->transform().position(), current->transform().position());
  // On a segment of no length (a turn at a ping-pong end) the walker is at the waypoint.
  const float f = segment > 1e-6f ? Vec3::Distance(transform().position(), targetPosition) / segment : 0.0f;
  const Vector3 e = transform().localEulerAngles();
  // Runs after Move, whose LookAt would otherwise undo the roll. Going from angle 0 to 20 over a
  // segment of 10 with 4 left, f is 0.4 and the roll is 12.
  transform().SetLocalEulerAngles({e.x, e.y, Mathf::Lerp(previous->angle, current->angle, 1.0f - f)});
}

// ---------------------------------------------------------------- operations

void WaypointMover::ReverseDirection() {
  if (!HasPath()) return;
  // With 4 waypoints, a forward walker heading for 2 turns to 1, and one heading for 0 turns to 3.
  // An ended walk is set going again: from -1, a forward one resumes at the last waypoint.
  previousWaypoint = currentWaypoint;
  direction = -direction;
  currentWaypoint = Wrapped(currentWaypoint + direction);
  if (const Waypoint* w = WaypointAt(currentWaypoint)) targetPosition = w->transform().position();
}

void WaypointMover::SetDirection(int dir) {
  if (!HasPath()) return;
  previousWaypoint = currentWaypoint;
  // Since `direction` is kept, a forward walker heading for 2 and sent back goes to 1 and then on
  // to 2 again. A dir of 0 counts as back.
  currentWaypoint = Wrapped(currentWaypoint + (dir > 0 ? 1 : -1));
  if (const Waypoint* w = WaypointAt(currentWaypoint)) targetPosition = w->transform().position();
}

void WaypointMover::ReturnToPreviousWaypoint() {
  // This also revives an ended walk, as the last waypoint becomes the target again.
  currentWaypoint = previousWaypoint;
  const Waypoint* w = WaypointAt(currentWaypoint);
  if (!w) return;
  transform().SetPosition(w->transform().position());
  targetPosition = w->transform().position();
}

// ---------------------------------------------------------------- bindings and state

const char* WaypointMover::FollowTypeName(FollowType type) {
  switch (type) {
    case FollowType::Simple: return "Simple";
    case FollowType::Facing: return "Facing";
    case FollowType::SmoothFacing: return "SmoothFacing";
    case FollowType::SmoothDamping: return "SmoothDamping";
    case FollowType::Simple2D: return "Simple2D";
    case FollowType::Facing2D: return "Facing2D";
    case FollowType::SmoothFacing2D: return "SmoothFacing2D";
    case FollowType::Teleport: return "Teleport";
    case FollowType::InvertedFacing: return "InvertedFacing";
  }
  // Reached only by a value outside the enum, such as one cast from a number.
  return "Simple";
}

const char* WaypointMover::LoopTypeName(LoopType type) {
  switch (type) {
    case LoopType::Once: return "Once";
    case LoopType::Cycled: return "Cycled";
    case LoopType::PingPong: return "PingPong";
    case LoopType::SeveralTimes: return "SeveralTimes";
  }
  return "Once";
}

void WaypointMover::Bind(Bindings& b) {
  b.Add("Suspend", &WaypointMover::Suspend);
  b.Add("Pause", &WaypointMover::Pause);
  b.Add("Unpause", &WaypointMover::Unpause);
  b.Add("ChangeWaypointMoverSpeed", &WaypointMover::ChangeWaypointMoverSpeed);
  b.Add("ReverseDirection", &WaypointMover::ReverseDirection);
  b.Add("SetDirection", &WaypointMover::SetDirection);
  b.Add("ReturnToPreviousWaypoint", &WaypointMover::ReturnToPreviousWaypoint);
}

nlohmann::json WaypointMover::Inspect() const {
  auto j = Behaviour::Inspect();
  const WaypointsHolder* holder = waypointsHolder.get();
  // Both branches are wrapped in json to give the conditional one type; a missing path shows as
  // null.
  j["path"] = holder ? nlohmann::json(holder->gameObject().name()) : nlohmann::json(nullptr);
  j["followingType"] = FollowTypeName(followingType);
  j["loopingType"] = LoopTypeName(loopingType);
  j["isBus"] = isBus;
  j["currentWaypoint"] = currentWaypoint;
  j["previousWaypoint"] = previousWaypoint;
  j["direction"] = direction;
  j["movementSpeed"] = movementSpeed;
  j["inMove"] = inMove;
  j["suspended"] = suspended;
  j["onWaypoint"] = onWaypoint;
  j["loopNumber"] = loopNumber;
  return j;
}

}  // namespace kerbside
