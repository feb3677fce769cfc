#pragma once
// The passenger walker: moves its object along the waypoints of a WaypointsHolder by
// setting its position and rotation every frame (no physics), in one of nine follow modes,
// looping once, cycled, back and forth or a number of laps. It waits where a waypoint asks,
// sends a waypoint's operations to its object on arrival and on leaving, leans to the
// waypoints' roll angles, and can stop or slow down for an obstacle ahead.
//
// A walker not marked `isBus` lives 8 s of game time after each enabling, then switches
// itself and its object off; enabling it again restarts the walk on its (new) path. A bus
// walker keeps walking until it meets a waypoint trigger, where it stops and fires
// `toCallWhenBusOnDesination`.
//
// Every frame: the obstacle ray, moving waypoints, then (unless blocked, suspended, ended
// or waiting) arrival at the current waypoint, the move, and the roll.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace kerbside {

class Waypoint;
class WaypointsHolder;

class WaypointMover : public Behaviour {
 public:
  enum class FollowType {
    Simple = 0,
    Facing = 1,
    SmoothFacing = 2,
    SmoothDamping = 3,
    Simple2D = 4,
    Facing2D = 5,
    SmoothFacing2D = 6,
    Teleport = 7,
    InvertedFacing = 8,
  };
  enum class LoopType { Once = 0, Cycled = 1, PingPong = 2, SeveralTimes = 3 };
  // Axes along which the object keeps its own coordinate.
  struct UsedAxis {
    bool x = false;
    bool y = false;
    bool z = false;
  };

  // Seconds of game time a walker that is not a bus lives after each enabling.
  static constexpr float kLifetime = 8.0f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  bool isMoving() const { return inMove; }
  bool IsOnWaypoint() const { return onWaypoint; }
  void Suspend(bool s) { suspended = s; }
  void Pause() { suspended = true; }
  void Unpause() { suspended = false; }
  // The cruising speed the obstacle check returns to.
  void ChangeWaypointMoverSpeed(float s) { initialMovementSpeed = s; }
  // Turns back: the next waypoint the other way, wrapping at both ends.
  void ReverseDirection();
  // Steps the target one waypoint forward (dir > 0) or back, wrapping; `direction` stays.
  void SetDirection(int dir);
  // Jumps back onto the waypoint reached last.
  void ReturnToPreviousWaypoint();

  static const char* FollowTypeName(FollowType type);
  static const char* LoopTypeName(LoopType type);
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set in the scene ---
  Ref<WaypointsHolder> waypointsHolder;
  FollowType followingType = FollowType::Simple;
  LoopType loopingType = LoopType::Once;
  bool MoveOnWayImmediately = false;
  bool StartFromNearestWaypoint = false;
  UsedAxis ignorePositionAtAxis;
  float damping = 3.0f;
  float movementSpeed = 5.0f;
  float waypointActivationDistance = 1.0f;
  int numberOfLoops = 0;
  float preventCollisionDistance = 0.0f;
  bool smoothCollisionPreventing = false;
  bool dynamicWaypointsUpdate = false;
  bool isBus = false;
  EventHook toCallWhenBusOnDesination;

  // --- run time ---
  int currentWaypoint = 0;  // -1 once the walk has ended
  int direction = 1;
  Vector3 velocity{0.0f};
  Vector3 targetPosition{0.0f};
  double delayTillTime = 0.0;
  int loopNumber = 1;
  bool inMove = false;
  bool suspended = false;
  int previousWaypoint = 0;
  float initialMovementSpeed = 5.0f;
  bool callExitFunction = false;
  bool onWaypoint = false;

 private:
  // The walker start: from the first (or nearest) waypoint of the current path.
  void BeginWalk();
  Routine SwitchOffLater();
  bool HasPath() const;
  int WaypointCount() const;
  Waypoint* WaypointAt(int index) const;
  // `p` with the ignored axes replaced by the object's own coordinates.
  Vector3 WithIgnoredAxes(Vector3 p) const;
  // Casts the obstacle ray and sets the speed; true when the walk is blocked.
  bool Blocked();
  void Arrive();
  void SendExitOperation();
  void Move(float dt);
  void Turn2D(const Vector3& toTarget, float share);
  void Roll();
  int Wrapped(int index) const;

  Coroutine switchOff_;
  bool started_ = false;
};

}  // namespace kerbside
