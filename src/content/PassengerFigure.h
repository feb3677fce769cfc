#pragma once
// The figures that walk the game's passenger paths: a standing body with an animator that
// takes "Walk" (and a pedestrian's triggers), and a walker that waits switched off until a
// stop sends it on its way.

#include <string>

#include "content/SceneKit.h"
#include "platform/engine/Color.h"

namespace kerbside {

class WaypointMover;

class PassengerFigure {
 public:
  static constexpr float kWalkSpeed = 2.0f;

  // A figure at `pose` (under `parent`, locally, when given) with its walker disabled.
  static WaypointMover& Build(Scene& scene, const std::string& name, Transform* parent, const kit::Pose& pose,
                              const Color& color);
  // One of a few clothing colours, by number.
  static Color Clothes(int i);
};

}  // namespace kerbside
