#pragma once
// The plain destination: the player's vehicle must stay inside for 1 s (entering the right
// way round when reverse parking is asked for); the parking bar fills as it nears the
// bay's centre, and the level clears `delaytime` seconds after the hold.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class LevelManager;
class VehicleController;
class VirtualCamera;

class FinalDestination : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  // Calls the gameplay controller's LevelClear; scheduled under the name "LevelClear".
  void LevelClear();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  bool reverseParking = false;
  Ref<LevelManager> levelManager;
  Ref<Transform> MidPoint;
  float minimumDistance = 0.0f;
  float fill_value = 1.0f;
  float distanceIs = 0.0f;
  float delaytime = 2.0f;
  Ref<VirtualCamera> Cam;

  // --- run time ---
  Ref<VehicleController> controller;
  float maxDistance = 0.0f;
  bool startTimer = false;
  float timer = 0.0f;
  bool levelIsOver = false;

 private:
  float DistanceToMidPoint() const;
};

}  // namespace kerbside
