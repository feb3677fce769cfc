#pragma once
// Moves its object along a WaypointPath at a path speed (units per second of game time),
// turning it to face the way it goes. Each waypoint has an event hook fired on arrival.
//
// Operations and their notices (subscribe to follow them; a Subscription kept as a field
// disconnects when its owner is destroyed):
//   StartMove   runs from `startPoint` (first driving there when `moveToPath` is set)  onStarted
//   Stop        ends the movement and cancels the pending resume                       onStopped
//   Pause(s)    halts; resumes by itself after s seconds when s > 0                    onPaused
//   Hold(s)     halts like Pause; a second kind so listeners can react differently     onHeld
//   Resume      runs again after a pause or hold (also when their time runs out)       onResumed
// A notice fires when its operation changes the movement: Resume on a mover that is not
// halted, or a pause or hold of a mover that is not running, does nothing. StartMove and
// Stop always notify. Reaching the last waypoint ends the movement without a notice.
// The mover advances in Update by game time; while it is disabled it stands still, and a
// resume that fell due meanwhile happens in its next frame.

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/Math.h"
#include "platform/engine/Notice.h"
#include "platform/engine/Ref.h"
#include "platform/paths/WaypointPath.h"

namespace kerbside {

enum class PathMoverState { Idle, Moving, Paused, Held };

class PathMover : public Behaviour {
 public:
  // --- scene settings
  Ref<WaypointPath> pathContainer;
  float speed = 5.0f;             // path speed, units per second of game time
  int startPoint = 0;             // the waypoint StartMove begins at
  bool startOnFirstRun = false;   // StartMove when the mover first runs
  bool moveToPath = false;        // StartMove drives to the start waypoint instead of jumping there
  bool orientToPath = true;       // face the direction of travel

  Notice<> onStarted;
  Notice<> onStopped;
  Notice<> onPaused;
  Notice<> onHeld;
  Notice<> onResumed;

  void Start() override;
  void Update() override;

  void StartMove();
  void Stop();
  // Halts the movement; after `seconds` (game time) it resumes by itself when > 0.
  void Pause(float seconds = 0.0f);
  void Hold(float seconds = 0.0f);
  void Resume();
  void ChangeSpeed(float value);
  // Stops, then takes `path` as its path; waypoint events are kept by index (see ResetEvents).
  void SetPath(WaypointPath& path);
  // Replaces every waypoint event with a fresh one without listeners, one per waypoint of
  // the current path (for a new path whose events must not carry the old path's listeners).
  void ResetEvents();

  PathMoverState state() const { return state_; }
  bool isMoving() const { return state_ == PathMoverState::Moving; }
  bool isHalted() const { return state_ == PathMoverState::Paused || state_ == PathMoverState::Held; }
  // The waypoint last reached (the start waypoint until the first arrival).
  int currentPoint() const { return currentPoint_; }
  // The waypoint being driven to.
  int targetPoint() const { return target_; }
  int WaypointCount() const;
  // World positions of the path's waypoints: the ones driven on while running, the path's
  // current ones otherwise.
  const std::vector<Vector3>& WaypointPositions();
  // The event of waypoint `index` (sized to the path), or nullptr outside the path.
  // Pointers stay valid until ResetEvents or a path of fewer waypoints.
  EventHook* GetEvent(int index);
  size_t eventCount() const { return events_.size(); }

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  bool LoadPath(const char* what);
  void SizeEvents(size_t count);
  void Halt(PathMoverState kind, float seconds, const char* what);
  // Turns to look from `from` to `to`, the direction towards waypoint `towards`.
  void Face(const Vector3& from, const Vector3& to, int towards);

  PathMoverState state_ = PathMoverState::Idle;
  std::vector<Vector3> positions_;
  const WaypointPath* loadedPath_ = nullptr;
  std::vector<std::unique_ptr<EventHook>> events_;
  std::vector<std::unique_ptr<EventHook>> retired_;  // replaced while one of them was firing
  int currentPoint_ = 0;
  int target_ = 0;
  double resumeAt_ = -1.0;  // game time of the pending resume, or < 0
  uint32_t run_ = 0;        // grows with every start and stop, so a step sees if a hook restarted it
  int firing_ = 0;
  // The pose last written: while nothing else moves the object and the target is the same,
  // the facing stays right and is not recomputed.
  Vector3 written_{0.0f};
  int facedTarget_ = -1;
};

}  // namespace kerbside
