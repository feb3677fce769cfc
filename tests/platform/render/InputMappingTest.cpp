// What the player's keys and gamepad mean to the game.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "platform/render/window/InputMapping.h"

namespace kerbside {
namespace {

// These tests pin how held keys and gamepad readings turn into driving axes, and which single
// presses count as game actions. Holding builds a keyboard state from a list of keys, and
// InputMapping::Drive turns that state, with or without a pad, into throttle, brake, steer,
// handbrake and a held flag. ActionForKey and ActionForButton are checked separately, because
// driving inputs must not also fire an action.
KeyboardState Holding(std::initializer_list<Key> keys) {
  KeyboardState state;
  for (Key k : keys) state.Set(k, true);
  return state;
}

TEST(InputMappingTest, KeysDriveTheVehicleLikePedalsAndAWheel) {
  const struct {
    std::initializer_list<Key> keys;
    float throttle, brake, steer, handbrake;
    bool held;
  } cases[] = {
      {{}, 0, 0, 0, 0, false},
      {{Key::Up}, 1, 0, 0, 0, true},
      {{Key::W}, 1, 0, 0, 0, true},
      {{Key::S}, 0, 1, 0, 0, true},
      {{Key::Left}, 0, 0, -1, 0, true},
      {{Key::D}, 0, 0, 1, 0, true},
      {{Key::A, Key::Right}, 0, 0, 0, 0, true},  // both ways cancel out
      {{Key::Up, Key::Down}, 1, 1, 0, 0, true},
      {{Key::Space}, 0, 0, 0, 1, true},
      {{Key::H, Key::Escape}, 0, 0, 0, 0, false},  // not driving keys
  };
  for (const auto& c : cases) {
    const DriveAxes axes = InputMapping::Drive(Holding(c.keys));
    EXPECT_EQ(axes.throttle, c.throttle);
    EXPECT_EQ(axes.brake, c.brake);
    EXPECT_EQ(axes.steer, c.steer);
    EXPECT_EQ(axes.handbrake, c.handbrake);
    EXPECT_EQ(axes.held, c.held);
  }
}

TEST(InputMappingTest, AGamepadDrivesWithItsStickAndTriggersPastTheDeadZone) {
  GamepadState pad;
  pad.connected = true;
  pad.leftX = 0.1f;        // inside the dead zone
  pad.rightTrigger = 1.0f;
  DriveAxes axes = InputMapping::Drive({}, pad);
  EXPECT_EQ(axes.steer, 0.0f);
  EXPECT_EQ(axes.throttle, 1.0f);
  EXPECT_TRUE(axes.held);

  // Travel past the dead zone is rescaled to the full range. This value lies halfway between the
  // zone's edge and full left, so steer reads -0.5 whatever the zone's width.
  pad.leftX = -(InputMapping::kDeadZone + (1.0f - InputMapping::kDeadZone) * 0.5f);
  EXPECT_NEAR(InputMapping::Drive({}, pad).steer, -0.5f, 1e-5f);
  // A steering key wins over the stick; the pedals take the larger of the two.
  pad.leftTrigger = 0.5f;
  // The stick still reads half left, so adding the inputs would give 0.5 rather than 1. For the
  // brake, the key's 1 beats the trigger's 0.5.
  axes = InputMapping::Drive(Holding({Key::Right, Key::Down}), pad);
  EXPECT_EQ(axes.steer, 1.0f);
  EXPECT_EQ(axes.brake, 1.0f);
  // A pad that is not connected says nothing, whatever it last read.
  pad.connected = false;
  // The right trigger still holds 1.0 here, so only the connected flag can make held false.
  EXPECT_FALSE(InputMapping::Drive({}, pad).held);
  // NaN reads as a centred stick, and a reading beyond the range is cut to 1.
  EXPECT_EQ(InputMapping::ApplyDeadZone(std::nanf("")), 0.0f);
  EXPECT_EQ(InputMapping::ApplyDeadZone(3.0f), 1.0f);
}

TEST(InputMappingTest, KeysAndButtonsForTheGameActions) {
  const struct {
    Key key;
    std::optional<GameAction> action;
  } keys[] = {{Key::Escape, GameAction::Back},         {Key::H, GameAction::Horn},
              {Key::L, GameAction::Lights},            {Key::Q, GameAction::LeftIndicator},
              {Key::E, GameAction::RightIndicator},    {Key::R, GameAction::Reverse},
              {Key::F12, GameAction::Screenshot},      {Key::W, std::nullopt},
              {Key::Space, std::nullopt}};
  for (const auto& c : keys) EXPECT_EQ(InputMapping::ActionForKey(c.key), c.action);
  EXPECT_EQ(InputMapping::ActionForButton(PadButton::B), GameAction::Back);
  EXPECT_EQ(InputMapping::ActionForButton(PadButton::Y), GameAction::Horn);
  EXPECT_EQ(InputMapping::ActionForButton(PadButton::A), std::nullopt);  // the handbrake, held
}

}  // namespace
}  // namespace kerbside
