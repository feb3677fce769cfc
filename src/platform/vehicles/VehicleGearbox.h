#pragma once
// The gearbox: reverse, neutral and six forward gears, in one of three modes.
//   Manual: the driver shifts; nothing changes by itself.
//   Semi-automatic: forward gears shift by speed; reverse only when the driver selects it.
//   Automatic: as semi-automatic, and holding the brake at a standstill engages reverse,
//     where the pedals swap (brake drives backwards, throttle brakes) until throttle at a
//     standstill engages first gear again.
// Each forward gear tops out at a share of the vehicle's maximum speed.

#include <string>

namespace kerbside {

enum class GearboxMode { Manual, SemiAutomatic, Automatic };

class VehicleGearbox {
 public:
  static constexpr int kReverse = -1;
  static constexpr int kNeutral = 0;
  static constexpr int kTopGear = 6;

  // Pedals after the gearbox: what the engine and the brakes get.
  struct Pedals {
    float throttle = 0.0f;
    float brake = 0.0f;
  };

  int gear() const { return gear_; }
  // True during a shift, while no torque reaches the wheels.
  bool shifting() const { return shiftTimer_ > 0.0f; }
  // "R", "N" or "1" to "6"; "N" while shifting.
  std::string Label() const;
  // 1 forward, -1 in reverse.
  int direction() const { return gear_ == kReverse ? -1 : 1; }

  // The share of the maximum speed at which forward gear `gear` tops out (reverse: first's).
  static float TopSpeedShare(int gear);

  // Starts a shift to `gear` (-1 to 6) that completes after `delay` seconds.
  void ShiftTo(int gear, float delay);
  // Puts the gearbox straight into a gear, as when the engine stops.
  void Set(int gear);

  // One physics step. `forwardKmh` is the signed speed along the vehicle's forward axis.
  Pedals Update(GearboxMode mode, float throttle, float brake, float forwardKmh, float maxSpeedKmh,
                float shiftThreshold, float shiftDelay, float dt);

 private:
  int gear_ = kNeutral;
  int pendingGear_ = kNeutral;
  float shiftTimer_ = 0.0f;
};

}  // namespace kerbside
