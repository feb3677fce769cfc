#pragma once
// Stops, freezes, snaps and releases the player's vehicle (always the vehicle package's
// active player vehicle); level designers bind it to hooks such as a bay's completion.
// It keeps no state: a release scheduled by one call is not cancelled by a later call.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class Rigidbody;
class VehicleController;

class StopPlayer : public Behaviour {
 public:
  // The vehicle's velocity becomes zero at once.
  void StopPlayerVelocity();
  // The vehicle's velocity runs down to zero over `timeToStop` seconds.
  void StopPlayerVelocityInTime(float timeToStop);
  // Freezes the vehicle where it is; `NonKinematic()` after `delay` seconds.
  void StopPlayerKinematic(float delay);
  // Freezes the vehicle and moves and turns it onto `position` over 1 s; released after 2 s.
  void StopPlayerKinematic(const Transform& position);
  // Takes control away, freezes the vehicle and snaps it onto `position`; no release.
  void StopPlayerStayKinematic(const Transform& position);
  // The same for the object at `positionPath` (a name or a path of names), as hooks bind it.
  void StopPlayerStayKinematic(const std::string& positionPath);
  // Unfreezes the vehicle and gives control back. Scheduled under the name "NonKinematic".
  void NonKinematic();

  static void Bind(Bindings& b);

 private:
  // The active player vehicle with its rigid body, or nullptr (with a warning) when there is none.
  VehicleController* Vehicle(const char* operation) const;
  void Snap(VehicleController& vehicle, const Transform& position);
};

}  // namespace kerbside
