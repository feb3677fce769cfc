// The engine button's reaction to other controls used first, and the brake-failure level
// locking everything on the brake button.

#include <gtest/gtest.h>

#include <memory>

#include "core/GameEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vehicles/VehiclePedalInput.h"
#include "support/TestWorld.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/BreakFailController.h"
#include "vehicle/EngineButton.h"

namespace kerbside {
namespace {

// Checks two components that react to how the driving controls are used. In the first test an
// event channel is raised before and after the engine button is pressed, and a counter shows which
// raises ran the reaction. In the second, one step of the world is enough for the controller to
// disable the brake controls, after which presses are sent both through the button and straight to
// its object.
TEST(EngineButtonTest, OtherControlsUsedBeforeTheEngineButtonRunTheReactionUntilItIsPressed) {
  TestWorld world;
  auto channel = std::make_shared<GameEvent>("onOtherControlUsed");
  EngineButton* engine = nullptr;
  world.Build([&] {
    engine = &world.Create("EngineButton").AddComponent<EngineButton>();
    engine->listener.Event = channel;
  });
  int reactions = 0;
  engine->toDoIfOtherButtonPressed.AddListener([&] { ++reactions; });

  channel->Raise();
  // A second raise shows that the reaction repeats: the count goes to 2 here and stays at 2 for
  // the raise after GetPressed.
  channel->Raise();
  EXPECT_EQ(reactions, 2);
  engine->GetPressed();
  channel->Raise();
  EXPECT_EQ(reactions, 2);
  EXPECT_TRUE(engine->hasBeenPressed);
}

TEST(BreakFailControllerTest, TheBrakeControlsAreLockedWhenTheLevelStarts) {
  TestWorld world;
  Button* handbrake = nullptr;
  Button* brake = nullptr;
  VehiclePedalInput* pedal = nullptr;
  BrakeButton* brakeButton = nullptr;
  EventTrigger* trigger = nullptr;
  int presses = 0;
  world.Build([&] {
    handbrake = &world.Create("Handbrake").AddComponent<Button>();
    // Button, pedal, BrakeButton and trigger share one object. The controller is handed only the
    // Button, yet all four must end up locked.
    GameObject& brakeObject = world.Create("Brake");
    brake = &brakeObject.AddComponent<Button>();
    pedal = &brakeObject.AddComponent<VehiclePedalInput>();
    pedal->control = VehiclePedalInput::Control::Brake;
    brakeButton = &brakeObject.AddComponent<BrakeButton>();
    trigger = &brakeObject.AddComponent<EventTrigger>();
    auto& fail = world.Create("BrakeFailure").AddComponent<BreakFailController>();
    fail.handbrakeBlock = handbrake;
    fail.brakeBlock = brake;
  });
  trigger->onPointerDown.AddListener([&] { ++presses; });
  world.Step();

  EXPECT_FALSE(handbrake->interactable);
  EXPECT_FALSE(brake->interactable);
  EXPECT_FALSE(pedal->enabled());
  EXPECT_FALSE(brakeButton->enabled());
  EXPECT_FALSE(trigger->enabled());
  // A button that is not interactable refuses the press and returns false.
  EXPECT_FALSE(brake->PointerDown());
  PointerEvents::Down(brake->gameObject());  // a tap straight on the object still reaches nothing
  EXPECT_FALSE(pedal->pressed());
  // The listener was added to the trigger itself, so zero means that the disabled trigger passed
  // on neither press.
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace kerbside
