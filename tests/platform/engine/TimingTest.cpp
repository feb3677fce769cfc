// Game time, the time scale, fixed steps, delayed calls and timed routines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Counts fixed steps and records calls made by name, so that the tests can see what a stretch of
// time caused. The fixture puts one Counter in a fresh world. Tests schedule delayed calls or
// coroutines, move time forward with Step or StepSeconds, and compare what ran. Time spans are
// chosen to end well between two due moments, so that frame rounding does not decide the result.
class Counter : public Behaviour {
 public:
  int fixedSteps = 0;
  std::vector<std::string> calls;
  void FixedUpdate() override { ++fixedSteps; }

  // The name here is what Invoke looks up when it is given no function to run.
  static void Bind(Bindings& b) { b.Add("Ping", &Counter::Ping); }
  void Ping() { calls.push_back("Ping"); }
};

class TimingTest : public ::testing::Test {
 protected:
  TestWorld world;
  Counter& counter = world.Create("Counter").AddComponent<Counter>();
};

TEST_F(TimingTest, FixedStepsFollowGameTime) {
  world.StepSeconds(1.0f);
  // One second gives about 50 steps, so a fixed step lasts 0.02 s. The margin of one allows for a
  // step that falls on the edge of the span.
  EXPECT_NEAR(counter.fixedSteps, 50, 1);
  Time::timeScale = 0.5f;
  counter.fixedSteps = 0;
  world.StepSeconds(1.0f);
  // At half scale one real second is 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
  EXPECT_NEAR(counter.fixedSteps, 25, 1);
}

TEST_F(TimingTest, TimeScaleZeroStandsGameTimeStillButNotRealTime) {
  struct Waiter : Behaviour {
    bool gameDone = false, realDone = false;
    // A member coroutine keeps a pointer to its object, not a copy, so the object must outlive any
    // later resumption.
    Routine Game() {
      co_await WaitForSeconds{0.5f};
      gameDone = true;
    }
    Routine Real() {
      co_await WaitForSecondsRealtime{0.5f};
      realDone = true;
    }
  };
  Waiter& w = world.Create("Waiter").AddComponent<Waiter>();
  int fired = 0;
  counter.Invoke("Later", 0.5f, [&] { ++fired; });
  w.StartCoroutine(w.Game());
  w.StartCoroutine(w.Real());
  Time::timeScale = 0.0f;
  counter.fixedSteps = 0;
  // One real second passes while game time gains nothing, so the wait on real time is the one that
  // ends.
  world.StepSeconds(1.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(w.gameDone);
  EXPECT_TRUE(w.realDone);
  EXPECT_EQ(counter.fixedSteps, 0);
  EXPECT_EQ(Time::deltaTime, 0.0f);

  Time::timeScale = 1.0f;
  // The game timers still have their whole 0.5 s to run, and 0.6 s at normal scale covers it.
  world.StepSeconds(0.6f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(w.gameDone);
}

TEST_F(TimingTest, ALaterDelayedCallNeverCancelsAnEarlierOne) {
  std::vector<int> order;
  counter.Invoke("Fire", 0.2f, [&] { order.push_back(1); });
  counter.Invoke("Fire", 0.1f, [&] { order.push_back(2); });
  world.StepSeconds(0.3f);
  // Both calls share a name and both run, ordered by due time: the one at 0.1 s comes before the
  // one at 0.2 s.
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(TimingTest, DelayedCallsCancelByNameAndReportPending) {
  int a = 0, b = 0;
  counter.Invoke("A", 0.1f, [&] { ++a; });
  counter.Invoke("B", 0.1f, [&] { ++b; });
  EXPECT_TRUE(counter.IsInvoking("A"));
  counter.CancelInvoke("A");
  EXPECT_FALSE(counter.IsInvoking("A"));
  // Without a name, IsInvoking asks about any pending call, and "B" is still waiting.
  EXPECT_TRUE(counter.IsInvoking());
  world.StepSeconds(0.2f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(counter.IsInvoking());
}

TEST_F(TimingTest, DelayedCallByNameCallsTheBoundOperation) {
  counter.Invoke("Ping", 0.05f);
  world.StepSeconds(0.1f);
  EXPECT_EQ(counter.calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(TimingTest, RepeatingCallsKeepTheirRateUntilCancelled) {
  int n = 0;
  counter.InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++n; });
  // Calls fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Stopping at 0.55 s lies midway between the fifth
  // and the sixth.
  world.StepSeconds(0.55f);
  EXPECT_EQ(n, 5);
  counter.CancelInvoke("Tick");
  world.StepSeconds(0.5f);
  EXPECT_EQ(n, 5);
}

TEST_F(TimingTest, DelayedCallsDieWithTheirBehaviourButSurviveDeactivation) {
  int n = 0;
  counter.Invoke("Go", 0.1f, [&] { ++n; });
  // Deactivating the object leaves delayed calls running, unlike coroutines, which it stops.
  counter.gameObject().SetActive(false);
  world.StepSeconds(0.2f);
  EXPECT_EQ(n, 1);
  counter.Invoke("Go", 0.1f, [&] { ++n; });
  // The call just scheduled on the inactive object is dropped with it. The counter reference must
  // not be used after the next frame.
  Destroy(counter.gameObject());
  world.StepSeconds(0.2f);
  EXPECT_EQ(n, 1);
}

struct Stepper : Behaviour {
  std::vector<int> reached;
  // Keeps the handle, so that the same run can be stopped and started again; calling Steps() anew
  // would make a separate run from the top.
  Routine routine;
  Routine Steps() {
    reached.push_back(1);
    co_await WaitForSeconds{0.1f};
    reached.push_back(2);
    co_await WaitForSeconds{0.1f};
    reached.push_back(3);
  }
};

TEST_F(TimingTest, AStoppedRoutineStartedAgainContinuesAfterItsLastWait) {
  Stepper& s = world.Create("Stepper").AddComponent<Stepper>();
  s.routine = s.Steps();
  s.StartCoroutine(s.routine);
  EXPECT_EQ(s.reached, (std::vector<int>{1}));  // runs at once to its first wait
  // 0.15 s is past the first wait of 0.1 s but short of the second, which would end at about 0.2
  // s.
  world.StepSeconds(0.15f);
  EXPECT_EQ(s.reached, (std::vector<int>{1, 2}));
  s.StopCoroutine(s.routine);
  world.StepSeconds(0.5f);
  EXPECT_EQ(s.reached, (std::vector<int>{1, 2}));
  // The rest of the interrupted wait is not served: step 3 is reached inside this call, with no
  // frame in between.
  s.StartCoroutine(s.routine);  // continues past the wait it was stopped in
  EXPECT_EQ(s.reached, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(s.routine.done());
  s.StartCoroutine(s.routine);  // a finished routine stays finished
  EXPECT_EQ(s.reached, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimingTest, RoutinesStopWhenTheirObjectIsDeactivated) {
  Stepper& s = world.Create("Stepper").AddComponent<Stepper>();
  s.StartCoroutine(s.Steps());
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  // Both waits add up to 0.2 s, so a routine that had survived would have reached 3 by now.
  // Activating the object again does not revive it.
  world.StepSeconds(0.5f);
  EXPECT_EQ(s.reached, (std::vector<int>{1}));
}

TEST_F(TimingTest, NextFrameWaitUntilAndChildRoutines) {
  struct Flow : Behaviour {
    std::vector<std::string> log;
    bool gate = false;
    Routine Child() {
      log.push_back("child start");
      co_await NextFrame{};
      log.push_back("child end");
    }
    Routine Parent() {
      co_await NextFrame{};
      log.push_back("frame " + std::to_string(Time::frameCount));
      // The condition is polled as frames pass, and it reads the member through this, so setting
      // the gate from outside releases the routine.
      co_await WaitUntil{[this] { return gate; }};
      log.push_back("gate");
      co_await Child();
      log.push_back("after child");
    }
  };
  Flow& f = world.Create("Flow").AddComponent<Flow>();
  f.StartCoroutine(f.Parent());
  world.Step();
  // The parent paused at its first wait when it was started, so nothing was logged until this
  // frame, the first of a new world.
  EXPECT_EQ(f.log, (std::vector<std::string>{"frame 1"}));
  world.Step(3);
  EXPECT_EQ(f.log.size(), 1u);
  f.gate = true;
  world.Step();
  // Opening the gate and starting the child take no extra frame: the parent runs straight on into
  // the child, up to the child's own wait.
  EXPECT_EQ(f.log, (std::vector<std::string>{"frame 1", "gate", "child start"}));
  world.Step(2);
  // The parent resumes only after the child has finished, so "after child" must follow "child
  // end".
  EXPECT_EQ(f.log, (std::vector<std::string>{"frame 1", "gate", "child start", "child end", "after child"}));
}

TEST_F(TimingTest, StopAllCoroutinesAndRestartFromScratch) {
  Stepper& s = world.Create("Stepper").AddComponent<Stepper>();
  s.StartCoroutine(s.Steps());
  s.StopAllCoroutines();
  world.StepSeconds(0.3f);
  EXPECT_EQ(s.reached, (std::vector<int>{1}));
  s.StartCoroutine(s.Steps());  // a new instance starts from the top
  // The first 1 was left by the stopped run; the second comes from the new one, which runs at once
  // to its first wait.
  EXPECT_EQ(s.reached, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace kerbside
