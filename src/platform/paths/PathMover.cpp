/*
 * Drives an object over a copy of the path's positions, one target index at a time. StartMove
 * loads the copy and places or aims the object; each Update then spends speed times frame time
 * along the segments and fires a waypoint's hook on arrival. Hooks and notices may call back into
 * the mover, so state is written before they fire, run_ shows whether a run was replaced, and
 * retired_ keeps removed hooks alive while one is firing.
 */
#include "platform/paths/PathMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

void PathMover::Start() {
  if (startOnFirstRun) StartMove();
}

// The positions are copied, so waypoints that move during a run do not bend it. Both failures
// return false, and StartMove then returns without emitting onStarted.
bool PathMover::LoadPath(const char* what) {
  const WaypointPath* path = pathContainer.get();
  if (!path) {
    positions_.clear();
    loadedPath_ = nullptr;
    Debug::LogError(std::string("PathMover.") + what + " on '" + gameObject().name() + "': no waypoint path");
    return false;
  }
  path->Positions(positions_);
  loadedPath_ = path;
  if (positions_.empty()) {
    Debug::LogError(std::string("PathMover.") + what + " on '" + gameObject().name() + "': the path '" +
                    path->gameObject().name() + "' has no waypoints");
    return false;
  }
  return true;
}

void PathMover::SizeEvents(size_t count) {
  while (events_.size() < count) events_.push_back(std::make_unique<EventHook>());
  if (events_.size() > count) {
    // A hook may be firing right now; keep it alive until the step is over.
    for (size_t i = count; i < events_.size(); ++i) retired_.push_back(std::move(events_[i]));
    events_.resize(count);
    if (firing_ == 0) retired_.clear();
  }
}

void PathMover::ResetEvents() {
  // Hooks are retired rather than destroyed at once because this can be called from inside one of
  // them; Update clears the list when its Invoke has returned.
  for (auto& e : events_) retired_.push_back(std::move(e));
  events_.clear();
  if (firing_ == 0) retired_.clear();
  SizeEvents(static_cast<size_t>(WaypointCount()));
}

int PathMover::WaypointCount() const {
  const WaypointPath* path = pathContainer.get();
  return path ? path->Count() : 0;
}

const std::vector<Vector3>& PathMover::WaypointPositions() {
  if (state_ == PathMoverState::Idle || loadedPath_ != pathContainer.get()) {
    if (const WaypointPath* path = pathContainer.get()) {
      path->Positions(positions_);
      loadedPath_ = path;
    } else {
      positions_.clear();
      loadedPath_ = nullptr;
    }
  }
  return positions_;
}

EventHook* PathMover::GetEvent(int index) {
  SizeEvents(std::max(events_.size(), static_cast<size_t>(WaypointCount())));
  if (index < 0 || index >= WaypointCount()) return nullptr;
  return events_[static_cast<size_t>(index)].get();
}

void PathMover::StartMove() {
  if (!LoadPath("StartMove")) return;
  SizeEvents(std::max(events_.size(), positions_.size()));
  const int count = static_cast<int>(positions_.size());
  int from = startPoint;
  if (from < 0 || from >= count) {
    Debug::LogError("PathMover.StartMove on '" + gameObject().name() + "': start waypoint " + std::to_string(from) +
                    " is outside the path of " + std::to_string(count) + "; starting at " +
                    std::to_string(std::clamp(from, 0, count - 1)));
    from = std::clamp(from, 0, count - 1);
  }
  ++run_;
  state_ = PathMoverState::Moving;
  resumeAt_ = -1.0;
  currentPoint_ = from;
  // The start waypoint is also the first target. After a jump the next Update finds next to no
  // distance left and counts it as reached, which is how its hook fires too.
  target_ = from;
  Transform& t = transform();
  facedTarget_ = -1;
  if (!moveToPath) {
    t.SetPosition(positions_[static_cast<size_t>(from)]);
    if (from + 1 < count) {
      Face(positions_[static_cast<size_t>(from)], positions_[static_cast<size_t>(from) + 1], from + 1);
    }
  } else {
    Face(t.position(), positions_[static_cast<size_t>(from)], from);
  }
  onStarted.Emit();
}

void PathMover::Stop() {
  ++run_;
  state_ = PathMoverState::Idle;
  resumeAt_ = -1.0;
  onStopped.Emit();
}

// At time 10, Pause(2) sets the resume to 12; a following Hold(0) keeps the mover halted, drops
// that resume and emits onHeld. A repeated Pause changes only the resume time and emits nothing.
void PathMover::Halt(PathMoverState kind, float seconds, const char* what) {
  if (state_ == PathMoverState::Idle) return;
  if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError(std::string("PathMover.") + what + " on '" + gameObject().name() +
                    "': the time must be 0 or more seconds; halting until resumed");
    seconds = 0.0f;
  }
  const PathMoverState before = state_;
  state_ = kind;
  // The latest call decides when the mover goes on by itself.
  resumeAt_ = seconds > 0.0f ? Time::time + seconds : -1.0;
  if (before != kind) (kind == PathMoverState::Paused ? onPaused : onHeld).Emit();
}

void PathMover::Pause(float seconds) { Halt(PathMoverState::Paused, seconds, "Pause"); }

void PathMover::Hold(float seconds) { Halt(PathMoverState::Held, seconds, "Hold"); }

void PathMover::Resume() {
  if (!isHalted()) return;
  state_ = PathMoverState::Moving;
  resumeAt_ = -1.0;
  onResumed.Emit();
}

void PathMover::ChangeSpeed(float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("PathMover.ChangeSpeed on '" + gameObject().name() + "': the speed must be a number; kept " +
                    std::to_string(speed));
    return;
  }
  if (value < 0.0f) {
    Debug::LogError("PathMover.ChangeSpeed on '" + gameObject().name() + "': a path speed cannot be negative; using 0");
    value = 0.0f;
  }
  speed = value;
}

void PathMover::SetPath(WaypointPath& path) {
  // Stopping first advances run_, so an Update whose hook called this leaves its loop instead of
  // walking the new positions. onStopped listeners still see the old path.
  Stop();
  pathContainer = Ref<WaypointPath>(path);
  path.Positions(positions_);
  loadedPath_ = &path;
  SizeEvents(static_cast<size_t>(path.Count()));
}

void PathMover::Face(const Vector3& from, const Vector3& to, int towards) {
  if (!orientToPath) return;
  const Vector3 d = to - from;
  if (glm::dot(d, d) < 1e-10f) return;
  transform().SetRotation(Quat::LookRotation(d));
  facedTarget_ = towards;
}

void PathMover::Update() {
  if (isHalted()) {
    if (resumeAt_ < 0.0 || Time::time < resumeAt_) return;
    // Resume emits onResumed, whose listeners may stop or halt the mover again; hence the state
    // test that follows. Otherwise the mover advances in this same frame.
    Resume();
  }
  if (state_ != PathMoverState::Moving) return;
  // A hook that calls StartMove leaves the state at Moving, so the loop needs the changed run_ to
  // learn that its own target and count are stale.
  const uint32_t run = run_;
  const size_t count = positions_.size();
  Transform& t = transform();
  Vector3 pos = t.position();
  // Pushed or placed by something else since the last frame: face the goal afresh.
  if (pos != written_) facedTarget_ = -1;
  float step = std::max(speed, 0.0f) * Time::deltaTime;

  // Walk along the segments, arriving at as many waypoints as this frame's travel reaches.
  while (true) {
    const Vector3& goal = positions_[static_cast<size_t>(target_)];
    const Vector3 d = goal - pos;
    const float dist = std::sqrt(glm::dot(d, d));
    // With step at 0 or more, dist is above zero in the division below and the object cannot
    // overshoot its goal.
    if (dist > step) {
      pos += d * (step / dist);
      t.SetPosition(pos);
      if (facedTarget_ != target_) Face(pos, goal, target_);
      written_ = t.position();
      return;
    }
    // Leftover travel carries on: with step 2.5 and segments of 1 and 2 units ahead, the first
    // waypoint is reached with 1.5 left, and the object moves 1.5 along the second segment.
    step -= dist;
    pos = goal;
    const int reached = target_;
    currentPoint_ = reached;
    const bool last = static_cast<size_t>(reached) + 1 >= count;
    t.SetPosition(pos);
    // Decided before the hook fires, so a hook on the last waypoint sees Idle and can call
    // StartMove to loop without its new state being overwritten.
    if (last) {
      state_ = PathMoverState::Idle;
    } else {
      target_ = reached + 1;
      Face(pos, positions_[static_cast<size_t>(target_)], target_);
    }
    written_ = t.position();
    if (static_cast<size_t>(reached) < events_.size()) {
      EventHook& hook = *events_[static_cast<size_t>(reached)];
      if (hook.listenerCount() + hook.persistentCount() > 0) {
        // Raised before Invoke: otherwise ResetEvents called by a listener would destroy the hook
        // while it is still running.
        ++firing_;
        hook.Invoke();
        if (--firing_ == 0) retired_.clear();
      }
    }
    // A hook may have stopped, restarted, halted or re-pathed the mover.
    if (last || run != run_ || state_ != PathMoverState::Moving) return;
  }
}

void PathMover::Bind(Bindings& b) {
  b.Add("StartMove", &PathMover::StartMove);
  b.Add("Stop", &PathMover::Stop);
  b.Add("Pause", &PathMover::Pause);
  b.Add("Hold", &PathMover::Hold);
  b.Add("Resume", &PathMover::Resume);
  b.Add("ChangeSpeed", &PathMover::ChangeSpeed);
  b.Add("ResetEvents", &PathMover::ResetEvents);
}

nlohmann::json PathMover::Inspect() const {
  // Indexed by the enum's value, so the order must match PathMoverState and a new state needs a
  // name here.
  static const char* const names[] = {"Idle", "Moving", "Paused", "Held"};
  nlohmann::json j = Behaviour::Inspect();
  j["state"] = names[static_cast<int>(state_)];
  j["speed"] = speed;
  j["currentPoint"] = currentPoint_;
  j["targetPoint"] = target_;
  j["startPoint"] = startPoint;
  const WaypointPath* path = pathContainer.get();
  j["path"] = path ? nlohmann::json(path->gameObject().name()) : nlohmann::json(nullptr);
  return j;
}

}  // namespace kerbside
