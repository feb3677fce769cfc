#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning Routine
// that awaits one of the waits below:
//
//     Routine Blink() {
//       while (true) { Toggle(); co_await WaitForSeconds{0.5f}; }
//     }
//     StartCoroutine(Blink());
//
// StartCoroutine runs the body at once up to its first wait. A Routine value that a
// component keeps can be stopped and started again: it continues after its last wait.
// A routine never resumes twice in one frame; routines run after Update.

#include <coroutine>
#include <functional>
#include <memory>

namespace kerbside {

class Behaviour;
class RoutineScheduler;

// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, GameTime, RealTime, Until, Child };

struct RoutineState {
  std::coroutine_handle<> handle;
  Behaviour* owner = nullptr;  // the behaviour running it, while scheduled
  bool scheduled = false;      // in the scheduler and allowed to resume
  bool done = false;           // the body has returned
  bool inSchedulerList = false;
  RoutineWait wait = RoutineWait::None;
  double until = 0.0;          // game or real time to resume at
  int suspendedFrame = -1;     // frame of the last suspension
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> child;

  ~RoutineState();
  bool Ready() const;
  void Resume();
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  bool done() const { return state_ && state_->done; }
  bool running() const { return state_ && state_->scheduled && !state_->done; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  bool operator==(const Routine& o) const { return state_ == o.state_; }

  // Awaiting a routine runs it as a child (started at once) and resumes when it is done.
  struct ChildAwaiter {
    std::shared_ptr<RoutineState> child;
    bool await_ready() const noexcept { return !child || child->done; }
    bool await_suspend(std::coroutine_handle<promise_type> h);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() const { return {state_}; }

 private:
  std::shared_ptr<RoutineState> state_;
};

// Handle returned by StartCoroutine: the routine itself.
using Coroutine = Routine;

// Waits game time: stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Waits real time: runs on while the game is paused.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the predicate is false.
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

}  // namespace kerbside
