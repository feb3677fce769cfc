#pragma once
// The career guidance: once the player's vehicle exists it carries the 3D arrow, the
// minimap marker and the minimap camera; the arrow points at the next checkpoint and then
// the destination, and a line on the minimap joins the remaining checkpoints. Outside
// career levels it switches the minimap camera off and leaves the arrow and route alone.

#include <vector>

#include "core/GameEventListenerMB.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class ArrowLookAt;
class GameControllerScript;
class LineRenderer;

class CareerArrowSystem : public GameEventListenerMB {
 public:
  // The vehicle exists: FindPlayer after 1 s, then the base response.
  void OnEventRaised() override;
  void Update() override;

  void FindPlayer();
  void PointToFinalDest();
  void ArrowPointTo(Transform& target);
  // The route gets one point per entry, on the ground (height 0).
  void ChangeTarget(const std::vector<Ref<Transform>>& list);
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set in the scene ---
  Ref<GameControllerScript> controllerScript;
  Ref<ArrowLookAt> arrow;
  Vector3 positionOfArrow{0.0f, 3.0f, 0.0f};
  Vector3 positionOfMinimap{0.0f, 60.0f, 0.0f};
  Ref<GameObject> minimapCamera;
  Ref<GameObject> minimapPlayerInd;
  Ref<GameObject> finalDest;
  Ref<LineRenderer> rendererArrow;
  float rotation_x = 0.0f;
  float rotation_y = 0.0f;
  float rotation_z = 0.0f;
  float rotation_w = 1.0f;

 private:
  // The current level is a career level.
  bool IsCareer() const;
  // A level is set and it is not a career level.
  bool IsOtherLevel() const;
};

}  // namespace kerbside
