// The small components that turn trigger contacts and button presses into event hooks, and
// the listener that plays a one-shot clip.

#include <gtest/gtest.h>

#include "core/AudioPlayGameEventListener.h"
#include "core/EventTriggButton.h"
#include "core/GameEvent.h"
#include "core/OnPlayerTriggerEvent.h"
#include "core/OnTriggerEvent.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Contacts are reported by physics steps, not by setting a position, so the tests move objects
// through MoveTo, which lets frames pass before the counters are read.
class TriggerHookTest : public ::testing::Test {
 protected:
  // A 4 m trigger volume at the origin.
  template <class Hooks>
  Hooks& Volume() {
    // Half of 4 m puts the faces 2 m from the origin. A mover waiting at x 20 has its near face at
    // 19.5, so it starts 17.5 m clear of the volume.
    GameObject& go = world.Create("Volume");
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize({4.0f, 4.0f, 4.0f});
    box.SetTrigger(true);
    return go.AddComponent<Hooks>();
  }
  // A kinematic 1 m box far from the volume, moved in and out by its transform.
  GameObject& Mover(const std::string& name, const std::string& tag = "Untagged") {
    GameObject& go = world.Create(name);
    go.SetTag(tag);
    go.transform().SetPosition({20.0f, 0.0f, 0.0f});
    go.AddComponent<BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    // Kinematic, so gravity and contacts do not move the box away from where the test has put it.
    go.AddComponent<Rigidbody>().SetKinematic(true);
    return go;
  }
  void MoveTo(GameObject& go, const Vector3& at) {
    go.transform().SetPosition(at);
    world.Step(3);  // at least one physics step
  }

  TestWorld world;
};

// The exit hook waits for the volume to be empty: A and B enter (two calls), A leaves with B
// inside (no call), then B leaves (one call). The player's visit at the end leaves both counters
// as they were.
TEST_F(TriggerHookTest, OnTriggerEventFiresEachEntryAndTheLastExitButNeverForThePlayer) {
  auto& hooks = Volume<OnTriggerEvent>();
  int enters = 0, exits = 0;
  hooks.onEnterTrigger.AddListener([&] { ++enters; });
  hooks.onExitTrigger.AddListener([&] { ++exits; });
  GameObject& a = Mover("A");
  GameObject& b = Mover("B");
  GameObject& player = Mover("Car", "Player");

  MoveTo(a, Vec3::zero);
  MoveTo(b, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(enters, 2);
  MoveTo(a, {20.0f, 0.0f, 5.0f});
  EXPECT_EQ(exits, 0);  // B is still inside
  MoveTo(b, {20.0f, 0.0f, -5.0f});
  EXPECT_EQ(exits, 1);
  MoveTo(player, Vec3::zero);
  MoveTo(player, {20.0f, 0.0f, 10.0f});
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 1);
}

TEST_F(TriggerHookTest, OnTriggerEventMakesPhysicsIgnoreItsListedColliders) {
  GameObject& go = world.Create("Sensor");
  auto& own = go.AddComponent<BoxCollider>();
  GameObject& other = Mover("Other");
  auto& hooks = go.AddComponent<OnTriggerEvent>();
  // Switched off while the fields are filled, so that they are in place when the component is
  // enabled again. The ignored pair is then checked without a physics step in between.
  hooks.SetEnabled(false);
  hooks.thisCollider = Ref<Collider>(own);
  hooks.ignoreColliders = {Ref<Collider>(*other.GetComponent<BoxCollider>())};
  hooks.SetEnabled(true);
  EXPECT_TRUE(Physics::GetIgnoreCollision(own, *other.GetComponent<BoxCollider>()));
}

// The player's first visit comes while ShouldInvoke is clear and counts for nothing. The cone then
// enters and stays inside, so the single exit also shows that an untagged object does not hold
// back the player's exit.
TEST_F(TriggerHookTest, OnPlayerTriggerEventAnswersOnlyThePlayerAndOnlyWhenAsked) {
  auto& hooks = Volume<OnPlayerTriggerEvent>();
  int enters = 0, exits = 0;
  hooks.onEnterTrigger.AddListener([&] { ++enters; });
  hooks.onExitTrigger.AddListener([&] { ++exits; });
  GameObject& player = Mover("Car", "Player");
  GameObject& other = Mover("Cone");

  MoveTo(player, Vec3::zero);  // ShouldInvoke is clear: ignored
  MoveTo(player, {20.0f, 0.0f, 0.0f});
  hooks.ShouldInvoke = true;
  MoveTo(other, Vec3::zero);
  MoveTo(player, Vec3::zero);
  MoveTo(player, {20.0f, 0.0f, 0.0f});
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
}

// Each press runs two sets of hooks. Code in onDown and onUp can rely on the button's own hooks
// having finished for the same press.
TEST_F(TriggerHookTest, EventTriggButtonRunsItsOwnHooksAfterTheButtons) {
  auto& button = world.Create("Refuel").AddComponent<EventTriggButton>();
  std::vector<std::string> order;
  button.onPointerDown.AddListener([&] { order.push_back("button down"); });
  button.onDown().AddListener([&] { order.push_back("down"); });
  button.onPointerUp.AddListener([&] { order.push_back("button up"); });
  button.onUp().AddListener([&] { order.push_back("up"); });
  EXPECT_TRUE(button.PointerDown());
  EXPECT_TRUE(button.PointerUp());
  EXPECT_EQ(order, (std::vector<std::string>{"button down", "down", "button up", "up"}));
}

TEST_F(TriggerHookTest, AudioListenerPlaysItsClipAfterTheDelayAndOverlapsRaises) {
  auto channel = std::make_shared<GameEvent>("onHorn");
  AudioSource* source = nullptr;
  AudioPlayGameEventListener* listener = nullptr;
  world.Build([&] {  // fields set before the listener is enabled, as a scene sets them
    GameObject& go = world.Create("Speaker");
    source = &go.AddComponent<AudioSource>();
    listener = &go.AddComponent<AudioPlayGameEventListener>();
    listener->listener.Event = channel;
    listener->oneShotClip = std::make_shared<AudioClip>("beep", 1.0f);
    listener->delayTime = 0.5f;
  });
  // Both raises come before the 0.5 s delay is over. Each keeps its own wait, so nothing has
  // played at 0.4 s and both clips have by 0.6 s; the second raise neither restarts nor replaces
  // the first.
  channel->Raise();
  channel->Raise();
  world.StepSeconds(0.4f);
  EXPECT_EQ(source->oneShotCount(), 0);
  world.StepSeconds(0.2f);
  EXPECT_EQ(source->oneShotCount(), 2);
}

}  // namespace
}  // namespace kerbside
