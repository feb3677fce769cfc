#pragma once
// The collision reporter of every drivable vehicle: it stops spline traffic cars it runs
// into and, in the parking modes, reports hits to the parking manager, at most one a second.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class GameControllerScript;
class ParkingLevelManager;

class hitDetect : public Behaviour {
 public:
  static constexpr float kHitCooldown = 1.0f;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;
  // Lets the next hit be reported. Scheduled under the name "AllowHit".
  void AllowHit();

  bool allowHit() const { return isAllowHit; }

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set when the vehicle is spawned ---
  Ref<GameControllerScript> GamecontrollerScript;
  Ref<ParkingLevelManager> parkingLevelManager;
  // Reporting is switched off (the endless drive sets it).
  bool dontDetect = false;
  // Some vehicle is in contact after a reported hit.
  static inline bool isCollided = false;

 private:
  bool IsParkingLevel() const;

  bool isAllowHit = false;
};

}  // namespace kerbside
