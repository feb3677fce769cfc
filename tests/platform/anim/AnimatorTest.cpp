// Animation controllers: parameters, transitions and the state and log that tests read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Parameters are set on an Animator, frames are stepped, and the tests read the current state, the
// triggers still set and the history of what happened. With a controller, names and types are
// checked and its transitions run as frames pass; without one, whatever is set is stored under its
// name. Most tests share the controller built by Pedestrian. This helper copies the history into a
// vector so that a whole run of entries can be compared at once.
std::vector<std::string> Entries(const Animator& a) { return {a.history().begin(), a.history().end()}; }

// A pedestrian: idle, walking or running, falling from any state when it dies.
std::shared_ptr<AnimatorController> Pedestrian() {
  auto c = std::make_shared<AnimatorController>("Civilian");
  // Idle is added first, and it is the state the animator is in as soon as it gets this
  // controller. States and parameters have separate names, so Walk, Run, Die and Yawn can be both.
  c->AddState("Idle").AddState("Walk").AddState("Run").AddState("Die").AddState("Yawn");
  c->AddParameter("Walk", Type::Trigger).AddParameter("Run", Type::Bool).AddParameter("Die", Type::Trigger);
  c->AddParameter("Yawn", Type::Trigger).AddParameter("GearNumber", Type::Int, 1).AddParameter("Speed", Type::Float);
  c->AddTransition({"", "Die", "Die", Mode::If});
  c->AddTransition({"Idle", "Walk", "Walk", Mode::If});
  c->AddTransition({"Walk", "Run", "Run", Mode::If});
  // Walk and Run share one bool: set, it leads from Walk to Run, and cleared, it leads back.
  c->AddTransition({"Run", "Walk", "Run", Mode::IfNot});
  c->AddTransition({"Idle", "Yawn", "Yawn", Mode::If});
  // This one waits for time instead of a parameter: Yawn ends once its state time reaches 2 s.
  c->AddTransition({"Yawn", "Idle", "", Mode::AfterSeconds, 2.0f});
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  TestWorld world;
  Animator& animator = world.Create("Civilian").AddComponent<Animator>();
};

TEST_F(AnimatorTest, WithoutAControllerAnyParameterIsTakenAndLogged) {
  animator.SetTrigger("Open");
  animator.SetBool("isChange", true);
  animator.SetInteger("GearNumber", 3);
  animator.SetFloat("Speed", 2.5f);
  animator.Play("MsgAnimation");
  EXPECT_TRUE(animator.IsTriggerSet("Open"));
  EXPECT_TRUE(animator.GetBool("isChange"));
  EXPECT_EQ(animator.GetInteger("GearNumber"), 3);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
  // Play takes effect at once, with no frame in between.
  EXPECT_EQ(animator.currentState(), "MsgAnimation");
  world.Step(5);
  EXPECT_TRUE(animator.IsTriggerSet("Open"));  // nothing uses a trigger up without a controller
  EXPECT_EQ(Entries(animator), (std::vector<std::string>{"SetTrigger Open", "SetBool isChange true",
                                                         "SetInteger GearNumber 3", "SetFloat Speed 2.5",
                                                         "Play MsgAnimation"}));
}

TEST_F(AnimatorTest, AControllerRefusesParametersAndStatesItDoesNotHave) {
  animator.SetController(Pedestrian());
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(animator.GetInteger("GearNumber"), 1);  // its default
  animator.SetTrigger("Dance");
  // Die exists, but as a trigger. The call is refused and must not set the trigger either.
  animator.SetBool("Die", true);
  animator.Play("Fly");
  EXPECT_TRUE(world.LogContains("Animator on 'Civilian': parameter 'Dance' does not exist"));
  EXPECT_TRUE(world.LogContains("Animator on 'Civilian': parameter 'Die' is a trigger, not a bool"));
  EXPECT_TRUE(world.LogContains("Animator on 'Civilian': no state 'Fly' to play"));
  // Refused calls leave no entry, and neither does starting in Idle.
  EXPECT_TRUE(animator.history().empty());
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_FALSE(animator.IsTriggerSet("Die"));
}

TEST_F(AnimatorTest, TransitionsUseUpTheirTriggersOneStepPerFrame) {
  animator.SetController(Pedestrian());
  animator.SetTrigger("Walk");
  // Both conditions hold before the first frame, yet that frame goes no further than Walk; Run
  // needs the next one. The trigger is used up on the way, while the bool stays set until it is
  // cleared.
  animator.SetBool("Run", true);
  world.Step();
  EXPECT_EQ(animator.currentState(), "Walk");
  EXPECT_FALSE(animator.IsTriggerSet("Walk"));
  world.Step();
  EXPECT_EQ(animator.currentState(), "Run");
  animator.SetBool("Run", false);
  world.Step();
  EXPECT_EQ(animator.currentState(), "Walk");
  animator.SetTrigger("Die");  // from any state
  animator.SetTrigger("Yawn");  // no transition from Die: stays set
  // The first frame enters Die. The other two show that the waiting Yawn trigger does not lead out
  // of it.
  world.Step(3);
  EXPECT_EQ(animator.currentState(), "Die");
  EXPECT_TRUE(animator.IsTriggerSet("Yawn"));
  EXPECT_EQ(animator.history().back(), "Enter Die");
}

TEST_F(AnimatorTest, AStateCanEndAfterItsTimeAndPlayStartsOneAfresh) {
  animator.SetController(Pedestrian());
  animator.SetTrigger("Yawn");
  world.Step();
  ASSERT_EQ(animator.currentState(), "Yawn");
  world.StepSeconds(1.5f);
  // Without the restart the state would be 3 s old after the next step and over. With it, 1.5 s is
  // still short of 2 s, and 0.6 s more makes 2.1 s.
  animator.Play("Yawn");  // from the start again
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.0f);
  world.StepSeconds(1.5f);
  EXPECT_EQ(animator.currentState(), "Yawn");
  world.StepSeconds(0.6f);
  EXPECT_EQ(animator.currentState(), "Idle");
  // Zero speed stops the state's clock but not the triggers, so Yawn is still entered and then
  // lasts beyond its 2 s.
  animator.speed = 0.0f;  // a frozen animator does not get through a timed state
  animator.SetTrigger("Yawn");
  world.StepSeconds(3.0f);
  EXPECT_EQ(animator.currentState(), "Yawn");
}

TEST_F(AnimatorTest, ScenesSetParametersByName) {
  animator.SetController(Pedestrian());
  std::vector<BoundValue> args{std::string("Die")};
  // A false result goes with a call that worked: both parameters are found set below.
  EXPECT_FALSE(BindingTable::Call(animator, "SetTrigger", args));
  std::vector<BoundValue> gear{std::string("GearNumber"), 4};
  EXPECT_FALSE(BindingTable::Call(animator, "SetInteger", gear));
  EXPECT_EQ(animator.GetInteger("GearNumber"), 4);
  EXPECT_TRUE(animator.IsTriggerSet("Die"));
  EXPECT_EQ(animator.Inspect()["parameters"]["GearNumber"], 4);
}

TEST_F(AnimatorTest, TheLogKeepsTheMostRecentEntries) {
  for (int i = 0; i < 300; ++i) animator.SetInteger("GearNumber", i);
  ASSERT_EQ(animator.history().size(), Animator::kHistoryLimit);
  // 300 entries were made, numbered 0 to 299. Dropping the oldest 44 leaves 44 to 299, so this
  // line ties the limit to 256 and has to change with it.
  EXPECT_EQ(animator.history().front(), "SetInteger GearNumber 44");
  EXPECT_EQ(animator.history().back(), "SetInteger GearNumber 299");
}

}  // namespace
}  // namespace kerbside
