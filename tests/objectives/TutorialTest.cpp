// The tutorial hand and messages, and the object that switches itself off in time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEvent.h"
#include "objectives/CloseInTime.h"
#include "objectives/TutorialMaker.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Builds a small scene with a hidden hand, a bay and a message panel, wires them into a
// TutorialMaker, and checks where the hand and panel are after given stretches of time.
// GenerateAtPoint shows the hand at the bay plus an offset, starts the chosen animation and
// schedules a hide 5 s later; HideHand or the parked event ends it sooner. The tests measure
// against the hand's resting state, Place() and a scale of 2. A separate test at the end covers
// CloseInTime in a world of its own.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      hand = &world.Create("Hand").transform();
      // The resting scale is 2 rather than 1, so a hide that merely reset the scale to 1 would be
      // caught.
      hand->SetLocalScale(Vector3(2.0f));
      hand->gameObject().SetActive(false);
      bay = &world.Create("Bay").transform();
      bay->SetPosition(Vector3(4.0f, 0.0f, 10.0f));
      panel = &world.Create("MessagePanel");
      panelTween = &panel->AddComponent<TweenAnimation>();
      panelTween->kind = TweenAnimation::Kind::Scale;
      panelTween->useFrom = true;
      panelTween->fromValue = Vector3(0.0f);
      panelTween->endValue = Vector3(1.0f);
      // Linear from 0 to 1 over 0.5 s, so the panel's scale is twice the seconds played: 0.5 after
      // 0.25 s. The replay check relies on this.
      panelTween->duration = 0.5f;
      panelTween->ease = Ease::Linear;
      panelTween->autoPlay = false;
      panel->SetActive(false);
      message = &world.Create("MessageText", &panel->transform()).AddComponent<Text>();
      tutorial = &world.Create("Tutorial").AddComponent<TutorialMaker>();
      tutorial->handTransform = hand;
      tutorial->offsetToPlace = Vector3(0.0f, 2.0f, 0.0f);
      tutorial->MovementY = 0.5f;
      tutorial->textMessage = panel;
      tutorial->textMessageText = message;
      tutorial->listener.Event = parked;
    });
  }
  // The time scale is shared by the whole process, so it must not leak from one test into the
  // next.
  void TearDown() override { Time::timeScale = 1.0f; }

  bool HandShown() const { return hand->gameObject().activeSelf(); }
  // With the bay at (4, 0, 10) and an offset of (0, 2, 0) this is (4, 2, 10).
  Vector3 Place() const { return bay->position() + tutorial->offsetToPlace; }

  TestWorld world;
  std::shared_ptr<GameEvent> parked = std::make_shared<GameEvent>("onDoneParking");
  Transform* hand = nullptr;
  Transform* bay = nullptr;
  GameObject* panel = nullptr;
  TweenAnimation* panelTween = nullptr;
  Text* message = nullptr;
  TutorialMaker* tutorial = nullptr;
};

TEST_F(TutorialTest, AnimationTypesOutsideTheTableAreIgnored) {
  tutorial->ChangeAnimatedType(2);
  // 4 is the first number past the table and -1 the last before it. The smallest int is written as
  // a subtraction because 2147483648 does not fit an int, and the list needs one common type.
  for (int num : {4, -1, 99, -2147483647 - 1}) {
    tutorial->ChangeAnimatedType(num);
    EXPECT_EQ(tutorial->currentTypeOfAnimation, 2) << num;
  }
  for (int num : {0, 1, 2, 3}) {
    tutorial->ChangeAnimatedType(num);
    EXPECT_EQ(tutorial->currentTypeOfAnimation, num);
  }
}

// Each animation starts from its own start, keeps going, and leaves the hand exactly at its
// place and normal scale when it is hidden.
TEST_F(TutorialTest, EachHandAnimationStartsFromItsOwnStartAndEndsAtTheHandsRestingState) {
  struct Case {
    TutorialMaker::typeOfAnimation type;
    Vector3 startOffset;  // from the resting place
    float startScale;
  };
  // The moves start MovementY = 0.5 away from the place and travel towards it: MoveUp begins at
  // height 1.5 and MoveDown at 2.5, for a resting height of 2.
  const Case cases[] = {{TutorialMaker::typeOfAnimation::Scale, Vector3(0.0f), 0.75f},
                        {TutorialMaker::typeOfAnimation::MoveUp, Vector3(0.0f, -0.5f, 0.0f), 2.0f},
                        {TutorialMaker::typeOfAnimation::MoveDown, Vector3(0.0f, 0.5f, 0.0f), 2.0f},
                        {TutorialMaker::typeOfAnimation::Shake, Vector3(0.0f), 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    tutorial->ChangeAnimatedType(static_cast<int>(c.type));
    tutorial->GenerateAtPoint(*bay);
    EXPECT_TRUE(HandShown());
    EXPECT_LT(Vec3::Distance(hand->position(), Place() + c.startOffset), 1e-4f);
    EXPECT_NEAR(hand->localScale().x, c.startScale, 1e-4f);

    float moved = 0.0f;
    for (int i = 0; i < 180; ++i) {  // 2 s: two legs of the back-and-forth
      world.Step();
      // Keeps the largest departure from rest over the whole run, in position plus scale, since
      // the hand may pass through its resting state on a given frame.
      moved = std::max(moved, Vec3::Distance(hand->position(), Place()) +
                                  Vec3::Distance(hand->localScale(), Vector3(2.0f)));
    }
    EXPECT_GT(moved, 0.1f);
    EXPECT_TRUE(tutorial->animatedTween.IsPlaying());

    tutorial->HideHand();
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(tutorial->animatedTween.IsActive());
    EXPECT_LT(Vec3::Distance(hand->position(), Place()), 1e-4f);
    EXPECT_LT(Vec3::Distance(hand->localScale(), Vector3(2.0f)), 1e-4f);
    // 2 s of frames plus 3.1 s is 5.1 s, so a hide set for 5 s cannot fall into the next case and
    // switch its hand off.
    world.StepSeconds(3.1f);  // past this pointing's own scheduled hide
  }
}

TEST_F(TutorialTest, TheHandHidesItselfFiveSecondsLaterOrAtOnceOnItsChannel) {
  tutorial->GenerateAtPoint(*bay);
  world.StepSeconds(4.9f);
  EXPECT_TRUE(HandShown());
  world.StepSeconds(0.15f);
  EXPECT_FALSE(HandShown());

  tutorial->GenerateAtPoint(*bay);
  world.StepSeconds(1.0f);
  // No frame is stepped after this: the hand is hidden inside Raise itself.
  parked->Raise();
  EXPECT_FALSE(HandShown());
  EXPECT_LT(Vec3::Distance(hand->localScale(), Vector3(2.0f)), 1e-4f);
}

TEST_F(TutorialTest, ASecondPointingMovesTheHandAndTheFirstPointingsHideStillFires) {
  tutorial->GenerateAtPoint(*bay);
  world.StepSeconds(2.5f);  // mid-pulse: the hand is smaller than its normal scale
  ASSERT_LT(hand->localScale().x, 1.9f);
  Transform& other = world.Create("OtherBay").transform();
  other.SetPosition(Vector3(-4.0f, 0.0f, 2.0f));
  tutorial->GenerateAtPoint(other);
  EXPECT_LT(Vec3::Distance(hand->position(), other.position() + tutorial->offsetToPlace), 1e-4f);
  EXPECT_NEAR(hand->localScale().x, 0.75f, 1e-4f) << "the new pulse starts afresh";
  // Now 5.1 s after the first pointing but 2.6 s after the second, whose own hide would come at
  // 7.5 s.
  world.StepSeconds(2.6f);
  EXPECT_FALSE(HandShown()) << "the first pointing's hide, 5 s after it";
  EXPECT_LT(Vec3::Distance(hand->localScale(), Vector3(2.0f)), 1e-4f) << "back at its normal scale, not mid-pulse";
}

TEST_F(TutorialTest, PointingAtAnUnknownObjectByNameIsRefusedWithAClearError) {
  // The result of Call is false for the unknown name and for the known one alike, so the refusal
  // is read from the log and from the hand staying hidden.
  EXPECT_FALSE(BindingTable::Call(*tutorial, "GenerateAtPoint", std::vector<BoundValue>{std::string("NoSuchBay")}));
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(world.LogContains("there is no active object 'NoSuchBay'"));
  EXPECT_FALSE(BindingTable::Call(*tutorial, "GenerateAtPoint", std::vector<BoundValue>{std::string("Bay")}));
  EXPECT_TRUE(HandShown());
}

TEST_F(TutorialTest, AMessageShowsThePanelAndReplaysItsTweenFromTheStart) {
  tutorial->SendTextMessage("Park between the cones");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(message->text, "Park between the cones");
  world.StepSeconds(1.0f);
  EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-4f);

  // The panel is already on and its tween has finished at scale 1. Without a replay the scale
  // would still be 1 after 0.25 s, not 0.5.
  tutorial->VNMessage("Now reverse");
  EXPECT_EQ(message->text, "Now reverse");
  world.StepSeconds(0.25f);
  EXPECT_NEAR(panel->transform().localScale().x, 0.5f, 0.05f) << "played again from the start";
}

// Runs outside the fixture, so no TearDown follows it and it puts the time scale back by itself.
TEST(CloseInTime, SwitchesItsObjectOffAfterTheDelayOnGameTime) {
  TestWorld world;
  GameObject* hint = nullptr;
  world.Build([&] {
    hint = &world.Create("Hint");
    hint->AddComponent<CloseInTime>().timeDelay = 2.0f;
  });
  world.StepSeconds(1.0f);
  Time::timeScale = 0.0f;  // paused: the delay stands still
  world.StepSeconds(5.0f);
  EXPECT_TRUE(hint->activeSelf());
  Time::timeScale = 1.0f;
  // Game time is now 1.9 s, although 6.9 s were stepped; the last 0.2 s brings it to 2.1 s, past
  // the delay.
  world.StepSeconds(0.9f);
  EXPECT_TRUE(hint->activeSelf());
  world.StepSeconds(0.2f);
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
}  // namespace kerbside
