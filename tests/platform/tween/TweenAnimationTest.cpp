// The tween set up on a scene object: plays when it first runs, and scene hooks rewind
// and replay it through its bound operations.

#include <gtest/gtest.h>

#include "platform/engine/BindingTable.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

TEST(TweenAnimationTest, PlaysWhenItFirstRunsAndReplaysWhenRewoundAndPlayedForward) {
  TestWorld world;
  TweenAnimation* anim = nullptr;
  GameObject* panel = nullptr;
  // The fields are filled in while the object is being built, so they are all in place before the
  // first Step runs the component.
  world.Build([&] {
    panel = &GameObject::Create("MessagePanel");
    anim = &panel->AddComponent<TweenAnimation>();
    anim->kind = TweenAnimation::Kind::Scale;
    // The panel's own scale is already 1, the same as the end value. Without a separate start
    // value the animation would have nothing to show.
    anim->useFrom = true;
    anim->fromValue = Vector3(0.0f);
    anim->endValue = Vector3(1.0f);
    anim->duration = 0.5f;
  });
  world.Step();
  EXPECT_LT(panel->transform().localScale().x, 0.1f);
  world.StepSeconds(0.6f);
  EXPECT_EQ(panel->transform().localScale(), Vector3(1.0f));
  EXPECT_TRUE(anim->hasTween()) << "kept after completing so it can be replayed";

  // What the message panel's hook does each time a message is shown.
  EXPECT_FALSE(BindingTable::Call(*anim, "Rewind", {}).has_value());
  EXPECT_EQ(panel->transform().localScale(), Vector3(0.0f));
  EXPECT_FALSE(BindingTable::Call(*anim, "PlayForward", {}).has_value());
  world.StepSeconds(0.25f);
  const float half = panel->transform().localScale().x;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 1.0f);
  world.StepSeconds(0.35f);
  EXPECT_EQ(panel->transform().localScale(), Vector3(1.0f));
}

TEST(TweenAnimationTest, AHiddenPanelCanBeRewoundAndPlayedBeforeItFirstRuns) {
  TestWorld world;
  GameObject& panel = world.Create("MessagePanel");
  panel.SetActive(false);
  auto& anim = panel.AddComponent<TweenAnimation>();
  anim.kind = TweenAnimation::Kind::LocalMove;
  anim.endValue = {0, 5, 0};
  anim.duration = 1.0f;
  anim.ease = Ease::Linear;
  panel.SetActive(true);
  // No frame has passed since the panel became active, so these two calls must work before the
  // component's first run, and that run must not disturb the playback they began.
  anim.Rewind();
  anim.PlayForward();
  world.StepSeconds(0.5f);
  // Half of 5 units at a steady pace is 2.5. One frame moves the panel by 5 / 90, about 0.056, so
  // the tolerance allows for one frame either way.
  EXPECT_NEAR(panel.transform().localPosition().y, 2.5f, 0.06f);
  world.StepSeconds(0.6f);
  EXPECT_EQ(panel.transform().localPosition(), Vector3(0, 5, 0));
}

TEST(TweenAnimationTest, DestroyingTheComponentKillsItsTween) {
  TestWorld world;
  GameObject& go = world.Create("Spinner");
  auto& anim = go.AddComponent<TweenAnimation>();
  anim.kind = TweenAnimation::Kind::Rotate;
  anim.endValue = {0, 90, 0};
  // An endless tween never finishes by itself, so when it is gone at the end, destroying the
  // component must have stopped it. The object itself stays alive and can still be queried.
  anim.loops = -1;
  world.Step(2);
  EXPECT_TRUE(Tweens::IsTweening(go));
  Destroy(anim);
  world.Step();
  EXPECT_FALSE(Tweens::IsTweening(go));
}

}  // namespace
}  // namespace kerbside
