/*
 * Turns raw key and pad state into driving axes, and single presses into game actions. Drive
 * builds the axes from the keys first, then merges in a connected pad, whose analogue values pass
 * through ApplyDeadZone. The functions keep no state between calls.
 */
#include "platform/render/window/InputMapping.h"

#include <algorithm>
#include <cmath>

namespace kerbside {

// Rescaling from the edge of the dead zone avoids a jump there: 0.15 gives 0, 0.575 gives (0.575 -
// 0.15) / 0.85 = 0.5, and 1 gives 1. NaN and infinity count as no input.
float InputMapping::ApplyDeadZone(float value) {
  if (!std::isfinite(value)) return 0.0f;
  const float magnitude = std::abs(value);
  if (magnitude <= kDeadZone) return 0.0f;
  const float scaled = std::min(1.0f, (magnitude - kDeadZone) / (1.0f - kDeadZone));
  return std::copysign(scaled, value);
}

DriveAxes InputMapping::Drive(const KeyboardState& keys, const GamepadState& pad) {
  DriveAxes out;
  const bool forward = keys[Key::Up] || keys[Key::W];
  const bool backward = keys[Key::Down] || keys[Key::S];
  const bool left = keys[Key::Left] || keys[Key::A];
  const bool right = keys[Key::Right] || keys[Key::D];
  out.throttle = forward ? 1.0f : 0.0f;
  out.brake = backward ? 1.0f : 0.0f;
  // Both ways at once cancel out, as two hands on a wheel would.
  out.steer = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  out.handbrake = keys[Key::Space] ? 1.0f : 0.0f;
  // Looks at the keys, not the axes, so left and right together count as held although steer is 0.
  out.held = forward || backward || left || right || keys[Key::Space];

  if (pad.connected) {
    // The lower clamp turns a trigger reading below zero into no pedal at all.
    const float throttle = std::clamp(ApplyDeadZone(pad.rightTrigger), 0.0f, 1.0f);
    const float brake = std::clamp(ApplyDeadZone(pad.leftTrigger), 0.0f, 1.0f);
    const float steer = ApplyDeadZone(pad.leftX);
    const float handbrake = pad[PadButton::A] ? 1.0f : 0.0f;
    // For pedals and handbrake the stronger device wins; the two never add up past 1.
    out.throttle = std::max(out.throttle, throttle);
    out.brake = std::max(out.brake, brake);
    // Any steering key overrides the stick, even when left and right cancel to 0.
    if (!left && !right) out.steer = steer;
    out.handbrake = std::max(out.handbrake, handbrake);
    out.held = out.held || throttle > 0.0f || brake > 0.0f || steer != 0.0f || handbrake > 0.0f;
  }
  return out;
}

std::optional<GameAction> InputMapping::ActionForKey(Key key) {
  switch (key) {
    case Key::Escape: return GameAction::Back;
    case Key::H: return GameAction::Horn;
    case Key::L: return GameAction::Lights;
    case Key::Q: return GameAction::LeftIndicator;
    case Key::E: return GameAction::RightIndicator;
    case Key::R: return GameAction::Reverse;
    case Key::F12: return GameAction::Screenshot;
    default: return std::nullopt;
  }
}

std::optional<GameAction> InputMapping::ActionForButton(PadButton button) {
  switch (button) {
    case PadButton::B:
    case PadButton::Start: return GameAction::Back;
    case PadButton::Y: return GameAction::Horn;
    case PadButton::X: return GameAction::Lights;
    case PadButton::LeftShoulder: return GameAction::LeftIndicator;
    case PadButton::RightShoulder: return GameAction::RightIndicator;
    case PadButton::Back: return GameAction::Reverse;
    default: return std::nullopt;
  }
}

}  // namespace kerbside
