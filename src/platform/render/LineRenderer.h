#pragma once
// Draws a line through a list of points (a route on the minimap, a guide line from a claw
// to its load), with a width and a colour that run from the start to the end.

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace kerbside {

class LineRenderer : public Renderer {
 public:
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  // Points are world positions; otherwise they are in the object's own space.
  bool useWorldSpace = true;
  // The last point joins the first.
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at the origin. A negative count is refused with an error.
  void SetPositionCount(int count);
  // An index outside the points is refused with an error and changes nothing.
  void SetPosition(int index, const Vector3& position);
  // The point at `index`; the origin, with an error, outside the points.
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

  nlohmann::json Inspect() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace kerbside
