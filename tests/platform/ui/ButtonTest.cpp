// Buttons and the player's pointer: what reaches a button, what it passes on, and when it
// ignores the player.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EventHook.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerEvents.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using Log = std::vector<std::string>;

// Records the pointer events an object's behaviours receive.
class PointerRecorder : public Behaviour {
 public:
  Log* log = nullptr;
  void OnPointerClick() override { log->push_back("recorder click"); }
  void OnPointerDown() override { log->push_back("recorder down"); }
  void OnPointerUp() override { log->push_back("recorder up"); }
};

// A hold-to-act button with hooks of its own, run after the button's.
class HoldButton : public Button {
 public:
  EventHook mOnDown;
  EventHook mOnUp;
  void OnPointerDown() override {
    Button::OnPointerDown();
    mOnDown.Invoke();
  }
  void OnPointerUp() override {
    Button::OnPointerUp();
    mOnUp.Invoke();
  }
};

// Canvas > Panel (canvas group) > Inner (canvas group) > Button (+ recorder).
class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    GameObject& root = world.Create("Canvas");
    canvas = &root.AddComponent<Canvas>();
    GameObject& panel = world.Create("Panel", &root.transform());
    outerGroup = &panel.AddComponent<CanvasGroup>();
    GameObject& inner = world.Create("Inner", &panel.transform());
    innerGroup = &inner.AddComponent<CanvasGroup>();
    object = &world.Create("Button", &inner.transform());
    button = &object->AddComponent<Button>();
    object->AddComponent<PointerRecorder>().log = &log;
    button->onClick.AddListener([this] { log.push_back("onClick"); });
    button->onPointerDown.AddListener([this] { log.push_back("onPointerDown"); });
    button->onPointerUp.AddListener([this] { log.push_back("onPointerUp"); });
  }

  TestWorld world;
  Log log;
  Canvas* canvas;
  CanvasGroup* outerGroup;
  CanvasGroup* innerGroup;
  GameObject* object;
  Button* button;
};

TEST_F(ButtonTest, PlayerActionsReachTheButtonAndEveryBehaviourOfItsObjectInOrder) {
  EXPECT_TRUE(button->PointerDown());
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(button->PointerUp());
  EXPECT_TRUE(button->Click());
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(log, (Log{"onPointerDown", "recorder down", "onPointerUp", "recorder up", "onClick", "recorder click"}));
}

TEST_F(ButtonTest, AButtonThePlayerCannotReachIgnoresEveryAction) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"not interactable", [&] { button->interactable = false; }},
      {"disabled", [&] { button->SetEnabled(false); }},
      {"object switched off", [&] { object->SetActive(false); }},
      {"a parent switched off", [&] { outerGroup->gameObject().SetActive(false); }},
      {"canvas disabled", [&] { canvas->SetEnabled(false); }},
      {"a group above locked", [&] { outerGroup->interactable = false; }},
      {"a group above lets pointers through", [&] { innerGroup->blocksRaycasts = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_FALSE(button->Click());
    EXPECT_FALSE(button->PointerDown());
    EXPECT_FALSE(button->PointerUp());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->Inspect()["reachable"].get<bool>());
    // Back to a reachable button for the next case.
    button->interactable = true;
    button->SetEnabled(true);
    object->SetActive(true);
    outerGroup->gameObject().SetActive(true);
    canvas->SetEnabled(true);
    outerGroup->interactable = true;
    innerGroup->blocksRaycasts = true;
    ASSERT_TRUE(button->IsPointerReachable());
  }
}

TEST_F(ButtonTest, AGroupThatIgnoresItsParentsShieldsItsWidgetsFromThem) {
  outerGroup->interactable = false;
  outerGroup->SetAlpha(0.0f);
  EXPECT_FALSE(button->IsInteractable());
  innerGroup->ignoreParentGroups = true;
  EXPECT_TRUE(button->IsInteractable());
  EXPECT_TRUE(button->Click());
  // A disabled group counts for nothing.
  innerGroup->ignoreParentGroups = false;
  outerGroup->SetEnabled(false);
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(log, (Log{"onClick", "recorder click", "onClick", "recorder click"}));
}

TEST_F(ButtonTest, AReleaseEndsAPressEvenIfTheButtonWasLockedMeanwhile) {
  EXPECT_FALSE(button->PointerUp());  // no press to end
  ASSERT_TRUE(button->PointerDown());
  outerGroup->interactable = false;  // the gearbox hides its controls while one is held
  EXPECT_TRUE(button->PointerUp());
  EXPECT_FALSE(button->PointerUp());
  EXPECT_EQ(log, (Log{"onPointerDown", "recorder down", "onPointerUp", "recorder up"}));
}

TEST_F(ButtonTest, SwitchingTheButtonOffDropsItsPress) {
  ASSERT_TRUE(button->PointerDown());
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_FALSE(button->isPressed());
  EXPECT_FALSE(button->PointerUp());
}

TEST_F(ButtonTest, ADerivedButtonRunsTheButtonsHooksBeforeItsOwn) {
  GameObject& go = world.Create("Hold", &innerGroup->transform());
  HoldButton& hold = go.AddComponent<HoldButton>();
  hold.onPointerDown.AddListener([&] { log.push_back("down"); });
  hold.mOnDown.AddListener([&] { log.push_back("mOnDown"); });
  hold.onPointerUp.AddListener([&] { log.push_back("up"); });
  hold.mOnUp.AddListener([&] { log.push_back("mOnUp"); });
  hold.PointerDown();
  hold.PointerUp();
  EXPECT_EQ(log, (Log{"down", "mOnDown", "up", "mOnUp"}));
}

TEST_F(ButtonTest, ScenesAndTheScenarioRunnerPressButtonsByName) {
  GameObject& target = world.Create("Target");
  auto& recorder = target.AddComponent<PointerRecorder>();
  recorder.log = &log;
  // An editor-wired call on the click hook: a bound operation of another component.
  Button& other = world.Create("Other", &innerGroup->transform()).AddComponent<Button>();
  other.onClick.AddPersistent(*button, "Click");
  EXPECT_FALSE(BindingTable::Call(other, "Click", {}));
  EXPECT_EQ(log, (Log{"onClick", "recorder click"}));
  EXPECT_EQ(BindingTable::Operations("Button"), (std::vector<std::string>{"Click", "PointerDown", "PointerUp"}));
}

TEST_F(ButtonTest, APointerTriggerListensWhileEnabledWhateverTheButtonSays) {
  // A brake pedal: the press and release hooks sit on a trigger beside the button.
  EventTrigger& trigger = object->AddComponent<EventTrigger>();
  trigger.onPointerDown.AddListener([&] { log.push_back("StartBrake"); });
  trigger.onPointerUp.AddListener([&] { log.push_back("EndBrake"); });
  button->PointerDown();
  button->PointerUp();
  EXPECT_EQ(log, (Log{"onPointerDown", "recorder down", "StartBrake", "onPointerUp", "recorder up", "EndBrake"}));
  log.clear();
  // A locked button still lets its trigger hear the pointer; brake failure disables both.
  button->interactable = false;
  EXPECT_FALSE(button->PointerDown());
  EXPECT_TRUE(trigger.PointerDown());
  EXPECT_EQ(log, (Log{"recorder down", "StartBrake"}));
  trigger.SetEnabled(false);
  EXPECT_FALSE(trigger.PointerDown());
  innerGroup->blocksRaycasts = false;
  trigger.SetEnabled(true);
  EXPECT_FALSE(trigger.Click());
  EXPECT_EQ(log.size(), 2u);
}

TEST(PointerEventsTest, ATapReachesTheActiveBehavioursOfAnObjectOnly) {
  TestWorld world;
  Log log;
  GameObject& crate = world.Create("Crate");
  auto& first = crate.AddComponent<PointerRecorder>();
  first.log = &log;
  auto& off = crate.AddComponent<PointerRecorder>();
  off.log = &log;
  off.SetEnabled(false);
  // A handler that breaks the object and adds a component: the tap still ends cleanly
  // and the new component is not part of it.
  struct Breaker : Behaviour {
    Log* log = nullptr;
    void OnPointerClick() override {
      log->push_back("break");
      gameObject().AddComponent<PointerRecorder>().log = log;
      Destroy(gameObject());
    }
  };
  crate.AddComponent<Breaker>().log = &log;
  PointerEvents::Click(crate);
  EXPECT_EQ(log, (Log{"recorder click", "break"}));
  world.Step();
  EXPECT_EQ(GameObject::Find("Crate"), nullptr);
}

}  // namespace
}  // namespace kerbside
