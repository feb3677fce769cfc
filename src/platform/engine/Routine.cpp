/*
 * Connects coroutine bodies to the scheduler through a shared RoutineState. An awaited wait
 * records its kind and condition there, stamped with the current frame. Ready later tests that
 * record, and Resume clears it before running the body on to its next wait. A finished body stays
 * suspended, so its frame lives until the state is destroyed.
 */
#include "platform/engine/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace kerbside {

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

// The frame test comes first, so even a wait of 0 seconds costs a frame: suspended in frame 10,
// ready in frame 11 at the earliest.
bool RoutineState::Ready() const {
  if (suspendedFrame >= Time::frameCount) return false;
  switch (wait) {
    case RoutineWait::None:
    case RoutineWait::NextFrame:
      return true;
    case RoutineWait::GameTime:
      return Time::time >= until;
    case RoutineWait::RealTime:
      return Time::unscaledTime >= until;
    case RoutineWait::Until:
      return !predicate || predicate();
    case RoutineWait::Child:
      return !child || child->done;
  }
  return true;
}

void RoutineState::Resume() {
  // The old wait is cleared before the body runs, because the body records its next wait during
  // resume() and a later clear would wipe it.
  wait = RoutineWait::None;
  predicate = nullptr;
  child.reset();
  handle.resume();
}

Routine Routine::promise_type::get_return_object() {
  auto routine = std::make_shared<RoutineState>();
  routine->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  // The promise keeps a plain pointer: the state owns the coroutine frame, so a shared pointer
  // back would keep both alive for good.
  state = routine.get();
  return Routine(std::move(routine));
}

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  RoutineState* s = h.promise().state;
  s->done = true;
  s->wait = RoutineWait::None;
}

// Returning normally from here leads to the final suspension, so a failed routine also counts as
// done and a waiting parent carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("A routine stopped on an error: ") + e.what());
  } catch (...) {
    Debug::LogError("A routine stopped on an unknown error");
  }
}

namespace {

void Suspend(RoutineState* s, RoutineWait wait) {
  s->wait = wait;
  s->suspendedFrame = Time::frameCount;
}

}  // namespace

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> h) {
  RoutineState* parent = h.promise().state;
  if (parent->owner) Engine::Current().routines().Start(*parent->owner, child);
  if (child->done) return false;  // finished at once: carry on without waiting a frame
  Suspend(parent, RoutineWait::Child);
  parent->child = child;
  return true;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  Suspend(s, RoutineWait::GameTime);
  // Started at time 2.0 with 0.5 seconds, this resumes in the first later frame whose time is at
  // least 2.5.
  s->until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  Suspend(s, RoutineWait::RealTime);
  s->until = Time::unscaledTime + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  Suspend(h.promise().state, RoutineWait::NextFrame);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  Suspend(s, RoutineWait::Until);
  s->predicate = predicate;
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState* s = h.promise().state;
  Suspend(s, RoutineWait::Until);
  s->predicate = [p = predicate] { return !p(); };
}

}  // namespace kerbside
