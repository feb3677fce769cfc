#pragma once
// Implemented by the game component that counts hits on the player's vehicle. A vehicle
// with damage switched on calls the first active one in the scene for every damaging
// collision.

namespace kerbside {

class VehicleDamageReceiver {
 public:
  virtual ~VehicleDamageReceiver() = default;
  virtual void TakeDamage() = 0;
};

}  // namespace kerbside
