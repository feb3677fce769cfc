// Event channels, listener components and value assets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DelayedHookEventPlay.h"
#include "core/GameEvent.h"
#include "core/GameEventListenerHookEvent.h"
#include "core/GameEventListenerMB.h"
#include "core/TestingMultipleListeners.h"
#include "core/ValueAsset.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Raises one shared channel and compares the order in which listeners answer, mostly through this
// list of object names. The fixture empties the list before a test, Listen hangs a recording
// component on the channel, and a raise appends a name per answer. Actions run from inside an
// answer change the channel while it is being walked. The later tests cover delayed calls on game
// time and plain value assets.
std::vector<std::string> answers;

// Records its name on every raise; may run an extra action while answering.
class Answerer : public GameEventListenerMB {
 public:
  std::function<void()> whileAnswering;
  // The name is recorded before the extra action runs, so a listener that disables itself still
  // counts for the current raise, and an action can already see its own entry in the list.
  void OnEventRaised() override {
    GameEventListenerMB::OnEventRaised();
    answers.push_back(gameObject().name());
    if (whileAnswering) whileAnswering();
  }
};

class EventChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { answers.clear(); }
  Answerer& Listen(const std::string& name) {
    Answerer* a = nullptr;
    world.Build([&] {
      a = &world.Create(name).AddComponent<Answerer>();
      a->listener.Event = channel;
    });
    return *a;
  }
  TestWorld world;
  std::shared_ptr<GameEvent> channel = std::make_shared<GameEvent>("onLevelClear");
};

TEST_F(EventChannelTest, TheNewestListenerAnswersFirst) {
  Listen("A");
  Listen("B");
  Listen("C");
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventChannelTest, AListenerThatDisablesItselfWhileAnsweringIsNotCalledAgain) {
  Listen("A");
  Answerer& b = Listen("B");
  Listen("C");
  // The action runs in the middle of the first raise, after C and before A. A must still be
  // reached, and the second raise goes from C straight to A.
  b.whileAnswering = [&] { b.gameObject().SetActive(false); };
  channel->Raise();
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"C", "B", "A", "C", "A"}));
}

TEST_F(EventChannelTest, ReenablingMovesAListenerToTheFront) {
  Answerer& a = Listen("A");
  Listen("B");
  // Disabling takes A off the channel and enabling registers it anew as the newest, so the order
  // turns from B, A into A, B.
  a.SetEnabled(false);
  a.SetEnabled(true);
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventChannelTest, UnregisteringSeveralOthersMidRaiseStaysInsideTheList) {
  Answerer& a = Listen("A");
  Answerer& b = Listen("B");
  Answerer& c = Listen("C");
  Answerer& d = Listen("D");
  // D is newest and answers first, from index 3 of four. Its action leaves one entry, so a walk
  // that simply stepped down to index 2 would read past the end.
  d.whileAnswering = [&] {
    a.SetEnabled(false);
    b.SetEnabled(false);
    c.SetEnabled(false);
  };
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"D"}));  // the walk ends; D is not answered twice
}

TEST_F(EventChannelTest, AListenerAddedDuringARaiseWaitsForTheNextOne) {
  Answerer& a = Listen("A");
  a.whileAnswering = [&] {
    // A's own name is already in the list, so the size is 1 only during the first raise. In the
    // second, Late and A bring it to 3 and no further listener is added.
    if (answers.size() == 1) Listen("Late");
  };
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"A"}));
  channel->Raise();
  EXPECT_EQ(answers, (std::vector<std::string>{"A", "Late", "A"}));
}

TEST_F(EventChannelTest, DestroyedListenersLeaveTheChannel) {
  Answerer& a = Listen("A");
  TestingMultipleListeners* keeper = nullptr;
  world.Build([&] {
    keeper = &world.Create("Keeper").AddComponent<TestingMultipleListeners>();
    keeper->allEvents.emplace_back(channel);
  });
  world.Step();  // Start registers the records
  // One registration comes from A and one from the keeper's record, which holds the channel
  // without being an Answerer.
  EXPECT_EQ(channel->listenerCount(), 2u);
  Destroy(a.gameObject());
  Destroy(keeper->gameObject());
  world.Step();
  EXPECT_EQ(channel->listenerCount(), 0u);
  channel->Raise();  // reaches nothing that is gone
  EXPECT_TRUE(answers.empty());
}

TEST_F(EventChannelTest, DebugListenersLogTheirEvent) {
  Answerer& a = Listen("Dialog");
  a.debug = true;
  channel->Raise();
  EXPECT_TRUE(world.LogContains("Event_onLevelClear_Raised_on_Dialog"));
}

TEST_F(EventChannelTest, DelayedHookListenersScheduleOneCallPerRaiseOnGameTime) {
  GameEventListenerHookEvent* hook = nullptr;
  world.Build([&] {
    hook = &world.Create("Hook").AddComponent<GameEventListenerHookEvent>();
    hook->listener.Event = channel;
    hook->delay = true;
    hook->delayTime = 2.0f;
  });
  // The raises come at about 0 and 1 second, so the calls are due at 2 and 3. The five paused
  // seconds add nothing to game time, and the last 2.5 bring it to about 3.5, past both.
  std::vector<double> firedAt;
  hook->toInvokeOnRaise.AddListener([&] { firedAt.push_back(Time::time); });
  channel->Raise();
  world.StepSeconds(1.0f);
  channel->Raise();
  Time::timeScale = 0.0f;  // paused: both wait
  world.StepSeconds(5.0f);
  EXPECT_TRUE(firedAt.empty());
  Time::timeScale = 1.0f;
  world.StepSeconds(2.5f);
  ASSERT_EQ(firedAt.size(), 2u);
  EXPECT_NEAR(firedAt[0], 2.0, 0.02);
  EXPECT_NEAR(firedAt[1], 3.0, 0.02);
}

TEST_F(EventChannelTest, HookListenersWithoutDelayAnswerAtOnce) {
  auto& hook = world.Create("Hook").AddComponent<GameEventListenerHookEvent>();
  // The component is already enabled when it is added here, before it has a channel. Switching it
  // off and on again after setting the channel makes it register there.
  hook.SetEnabled(false);
  hook.listener.Event = channel;
  hook.SetEnabled(true);
  int n = 0;
  hook.toInvokeOnRaise.AddListener([&] { ++n; });
  channel->Raise();
  EXPECT_EQ(n, 1);
}

TEST_F(EventChannelTest, DelayedHookEventPlayPlaysEachHookLater) {
  auto& play = world.Create("Play").AddComponent<DelayedHookEventPlay>();
  int first = 0, second = 0;
  play.toPlay.AddListener([&] { ++first; });
  play.toPlay2.AddListener([&] { ++second; });
  play.PlayEventDelay(0.5f);
  play.PlayEventDelay2(1.0f);
  // At 0.6 seconds only the 0.5 second call is due. The next step reaches 1.1 and passes the other
  // one.
  world.StepSeconds(0.6f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  world.StepSeconds(0.5f);
  EXPECT_EQ(second, 1);
}

TEST(ValueAssetTest, HoldsAndChangesItsValue) {
  IntValue unlock("ModeUnlock_Career", 5);
  EXPECT_EQ(unlock.GetValue(), 5);
  unlock.SetValue(7);
  EXPECT_EQ(unlock.value, 7);
  StringValue s("Greeting", "hi");
  EXPECT_EQ(s.GetValue(), "hi");
}

}  // namespace
}  // namespace kerbside
