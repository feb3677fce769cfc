#pragma once
// A spline path: a smooth curve through control points (Catmull-Rom), open or closed.
// Places on it are percents from 0 (first point) to 1 (last point, or back at the first
// when closed); control point i sits at percent i / (segments). Lengths come from a table
// of samples built when the points change; the points follow the object's transform.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/splines/SplineSample.h"

namespace kerbside {

class SplineNode;

class SplinePath : public Component {
 public:
  struct NodeLink {
    int pointIndex;
    Ref<SplineNode> node;
  };

  // Control points in the object's local space; rebuilds the spline.
  void SetPoints(std::vector<Vector3> points);
  // Moves control point `index` (local space); an error for a bad index.
  void SetPoint(int index, const Vector3& point);
  const std::vector<Vector3>& points() const { return points_; }
  int pointCount() const { return static_cast<int>(points_.size()); }
  bool closed() const { return closed_; }
  void SetClosed(bool closed);
  // Length samples per segment between two control points (at least 1).
  void SetSamplesPerSegment(int samples);
  // Rebuilds the length table (done by itself when the points or the transform change).
  void Rebuild();

  // Position, direction and frame at `percent` (clamped to 0-1).
  SplineSample Evaluate(double percent) const;
  Vector3 EvaluatePosition(double percent) const;
  // Length along the spline between two percents, in either order.
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  // The percent reached by travelling `distance` (0 or more) from `from` in `direction`.
  // An open spline stops at its ends and a closed one wraps round; `moved` receives the
  // distance actually travelled.
  double Travel(double from, double distance, SplineDirection direction = SplineDirection::Forward,
                double* moved = nullptr) const;
  // The percent of control point `pointIndex`; an error and 0 for a bad index.
  double GetPointPercent(int pointIndex) const;
  // The junction nodes on this spline, by control point.
  const std::vector<NodeLink>& nodes() const { return nodes_; }

  nlohmann::json Inspect() const override;

 private:
  friend class SplineNode;
  void AttachNode(SplineNode& node, int pointIndex);
  void DetachNode(const SplineNode& node, int pointIndex);

  int segmentCount() const;
  void EnsureBuilt() const;
  // Position and derivative (per unit of segment parameter) in world space.
  void Curve(int segment, double u, Vector3& position, Vector3* derivative) const;
  double LengthAt(double percent) const;
  // `hint`: a sample index near the answer, searched outwards from (travel moves a little).
  double PercentAtLength(double length, size_t hint) const;

  std::vector<Vector3> points_;
  bool closed_ = false;
  int samplesPerSegment_ = 16;
  std::vector<NodeLink> nodes_;

  // Built lazily: world control points and cumulative lengths at evenly spaced percents.
  mutable std::vector<Vector3> world_;
  mutable std::vector<double> lengths_;
  mutable uint64_t builtVersion_ = ~uint64_t{0};
  mutable bool dirty_ = true;
};

}  // namespace kerbside
