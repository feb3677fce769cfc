/*
 * Turns the driver's pedals and the signed speed into a gear and the pedals passed on to the
 * engine and brakes. An update first completes a shift that is due, then handles reverse, neutral
 * and the forward gears in that order. The old gear stays current until the timer runs out, and
 * the automatic rules start no new shift meanwhile.
 */
#include "platform/vehicles/VehicleGearbox.h"

#include <algorithm>
#include <cmath>

namespace kerbside {
namespace {
constexpr float kPressed = 0.05f;    // a pedal counts as pressed above this
constexpr float kStandstill = 1.0f;  // km/h
constexpr float kTopSpeedShares[] = {0.28f, 0.44f, 0.59f, 0.73f, 0.87f, 1.0f};
}  // namespace

std::string VehicleGearbox::Label() const {
  if (shifting() || gear_ == kNeutral) return "N";
  if (gear_ == kReverse) return "R";
  return std::to_string(gear_);
}

float VehicleGearbox::TopSpeedShare(int gear) {
  return kTopSpeedShares[std::clamp(gear, 1, kTopGear) - 1];
}

// Compares with the gear being shifted to, so asking for it again on later steps does not restart
// the timer. A different gear replaces the target and brings its own delay.
void VehicleGearbox::ShiftTo(int gear, float delay) {
  gear = std::clamp(gear, kReverse, kTopGear);
  if (gear == (shifting() ? pendingGear_ : gear_)) return;
  if (delay <= 0.0f) {
    Set(gear);
    return;
  }
  pendingGear_ = gear;
  shiftTimer_ = delay;
}

void VehicleGearbox::Set(int gear) {
  gear_ = pendingGear_ = std::clamp(gear, kReverse, kTopGear);
  shiftTimer_ = 0.0f;
}

VehicleGearbox::Pedals VehicleGearbox::Update(GearboxMode mode, float throttle, float brake, float forwardKmh,
                                              float maxSpeedKmh, float shiftThreshold, float shiftDelay, float dt) {
  if (shifting()) {
    shiftTimer_ -= dt;
    if (shiftTimer_ <= 0.0f) Set(pendingGear_);
  }
  Pedals out{throttle, brake};
  if (mode == GearboxMode::Manual) return out;

  const bool stopped = std::abs(forwardKmh) < kStandstill;
  if (mode == GearboxMode::Automatic) {
    if (gear_ == kReverse && !shifting()) {
      if (throttle > kPressed && stopped) {
        ShiftTo(1, shiftDelay);
      } else {
        out = {brake, throttle};  // reversing: the brake pedal drives, the throttle brakes
      }
    } else if (gear_ >= kNeutral && !shifting() && brake > kPressed && throttle <= kPressed && stopped) {
      ShiftTo(kReverse, shiftDelay);
      out = {0.0f, 0.0f};
    }
  }
  // Without a delay first gear is in at once, so the speed rules below already apply in this step.
  if (gear_ == kNeutral && !shifting() && throttle > kPressed) ShiftTo(1, 0.0f);

  // Forward gears follow the speed.
  if (gear_ >= 1 && !shifting()) {
    const float top = maxSpeedKmh * TopSpeedShare(gear_);
    // With a maximum of 200 km/h and a threshold of 0.8, first gear (share 0.28) shifts up above
    // 44.8 km/h, and second drops back below 35.84. The extra 0.8 makes that gap, without which
    // the gearbox would hunt between two gears around one speed.
    if (gear_ < kTopGear && forwardKmh > top * shiftThreshold) {
      ShiftTo(gear_ + 1, shiftDelay);
    } else if (gear_ > 1 && forwardKmh < maxSpeedKmh * TopSpeedShare(gear_ - 1) * shiftThreshold * 0.8f) {
      ShiftTo(gear_ - 1, shiftDelay);
    }
  }
  return out;
}

}  // namespace kerbside
