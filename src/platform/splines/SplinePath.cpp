/*
 * Draws a smooth curve through control points and measures it, so that callers can move along it
 * by distance. A percent gives every segment an equal share whatever its length, and a table of
 * running lengths converts between percent and distance. Setters only mark the table stale;
 * Evaluate, CalculateLength and Travel rebuild it when needed. LengthAt and PercentAtLength read
 * it as it stands, so EnsureBuilt has to run before them.
 */
#include "platform/splines/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/splines/SplineNode.h"

namespace kerbside {

void SplinePath::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  dirty_ = true;
}

void SplinePath::SetPoint(int index, const Vector3& point) {
  if (index < 0 || index >= pointCount()) {
    Debug::LogError("SplinePath '" + gameObject().name() + "' has no control point " + std::to_string(index));
    return;
  }
  points_[static_cast<size_t>(index)] = point;
  dirty_ = true;
}

void SplinePath::SetClosed(bool closed) {
  closed_ = closed;
  dirty_ = true;
}

void SplinePath::SetSamplesPerSegment(int samples) {
  // At least 1, because EnsureBuilt divides by it.
  samplesPerSegment_ = std::max(samples, 1);
  dirty_ = true;
}

void SplinePath::Rebuild() {
  dirty_ = true;
  EnsureBuilt();
}

// Four points give 3 segments when open and 4 when closed. Closing takes at least three points, so
// a closed pair still counts as open.
int SplinePath::segmentCount() const {
  const int n = pointCount();
  if (n < 2) return 0;
  return closed_ && n >= 3 ? n : n - 1;
}

// A Catmull-Rom curve from point `segment` to the next, shaped by one neighbour on either side: u
// = 0 gives p1 exactly and u = 1 gives p2. It reads world_, which has to be built and hold at
// least two points.
void SplinePath::Curve(int segment, double u, Vector3& position, Vector3* derivative) const {
  const int n = static_cast<int>(world_.size());
  const bool wrap = closed_ && n >= 3;
  auto point = [&](int i) -> Vector3 {
    // The remainder of a negative number is negative in C++, hence the added n: with 4 points,
    // index -1 becomes 3.
    if (wrap) return world_[static_cast<size_t>(((i % n) + n) % n)];
    // Open ends continue straight on through a mirrored point.
    if (i < 0) return 2.0f * world_[0] - world_[1];
    if (i > n - 1) return 2.0f * world_[static_cast<size_t>(n - 1)] - world_[static_cast<size_t>(n - 2)];
    return world_[static_cast<size_t>(i)];
  };
  const Vector3 p0 = point(segment - 1), p1 = point(segment), p2 = point(segment + 1), p3 = point(segment + 2);
  const float t = static_cast<float>(u);
  const Vector3 a = 2.0f * p1;
  const Vector3 b = p2 - p0;
  const Vector3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
  const Vector3 d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
  position = 0.5f * (a + t * (b + t * (c + t * d)));
  // The slope with respect to u within the segment; its length varies, so Evaluate normalises it.
  if (derivative) *derivative = 0.5f * (b + t * (2.0f * c + 3.0f * t * d));
}

void SplinePath::EnsureBuilt() const {
  const uint64_t version = transform().changeVersion();
  // Rebuilds after a change of points or settings, and also when the transform has changed, since
  // the cached points are in world space.
  if (!dirty_ && builtVersion_ == version) return;
  dirty_ = false;
  builtVersion_ = version;
  const glm::mat4& m = transform().localToWorldMatrix();
  world_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) world_[i] = Vector3(m * glm::vec4(points_[i], 1.0f));

  lengths_.clear();
  const int segments = segmentCount();
  if (segments == 0) {
    // A lone point gets a table of one entry. The length methods take fewer than two entries to
    // mean that there is nothing to travel.
    if (!world_.empty()) lengths_.push_back(0.0);
    return;
  }
  const int samples = segments * samplesPerSegment_;
  lengths_.reserve(static_cast<size_t>(samples) + 1);
  double total = 0.0;
  Vector3 previous;
  Curve(0, 0.0, previous, nullptr);
  lengths_.push_back(0.0);
  for (int k = 1; k <= samples; ++k) {
    // The k - 1 gives a shared point to the segment it ends. With 10 samples per segment, k = 10
    // is segment 0 at u = 1 and k = 11 is segment 1 at u = 0.1.
    const int segment = std::min((k - 1) / samplesPerSegment_, segments - 1);
    const double u = static_cast<double>(k - segment * samplesPerSegment_) / samplesPerSegment_;
    Vector3 p;
    Curve(segment, u, p, nullptr);
    // Sums straight chords, so more samples per segment bring the length closer to that of the
    // curve.
    total += Vec3::Distance(previous, p);
    lengths_.push_back(total);
    previous = p;
  }
}

SplineSample SplinePath::Evaluate(double percent) const {
  EnsureBuilt();
  SplineSample s;
  s.percent = std::clamp(percent, 0.0, 1.0);
  const int segments = segmentCount();
  if (segments == 0) {
    s.position = world_.empty() ? transform().position() : world_[0];
    s.forward = transform().forward();
  } else {
    const double x = s.percent * segments;
    // At percent 1 with 3 segments x is 3, one past the last segment; the limit turns that into
    // segment 2 at u = 1.
    const int segment = std::min(static_cast<int>(x), segments - 1);
    Vector3 derivative;
    Curve(segment, x - segment, s.position, &derivative);
    if (glm::dot(derivative, derivative) < 1e-12f) {
      // Two control points on top of each other: fall back to the chord.
      Vector3 next;
      Curve(segment, 1.0, next, nullptr);
      Vector3 here;
      Curve(segment, 0.0, here, nullptr);
      derivative = next - here;
    }
    s.forward = Vec3::Normalized(derivative);
    // If the chord has no length either, a fixed direction keeps the frame usable.
    if (s.forward == Vec3::zero) s.forward = Vec3::forward;
  }
  // Crossing with world up keeps right level, so the frame never rolls about the curve.
  Vector3 right = glm::cross(Vec3::up, s.forward);
  if (glm::dot(right, right) < 1e-10f) right = Vec3::right;  // running straight up or down
  s.right = glm::normalize(right);
  s.up = glm::cross(s.forward, s.right);
  return s;
}

Vector3 SplinePath::EvaluatePosition(double percent) const { return Evaluate(percent).position; }

// Table entries are evenly spaced in percent. With lengths 0, 1, 3 a percent of 0.75 gives x =
// 1.5, halfway through the second interval, so the result is 2.
double SplinePath::LengthAt(double percent) const {
  if (lengths_.size() < 2) return 0.0;
  const double x = std::clamp(percent, 0.0, 1.0) * static_cast<double>(lengths_.size() - 1);
  const size_t k = std::min(static_cast<size_t>(x), lengths_.size() - 2);
  return lengths_[k] + (x - static_cast<double>(k)) * (lengths_[k + 1] - lengths_[k]);
}

// The inverse of LengthAt: with lengths 0, 1, 3 a length of 2 gives k = 1 and f = 0.5, so 1.5 / 2
// = 0.75. The hint affects only the speed of the search, not the result.
double SplinePath::PercentAtLength(double length, size_t hint) const {
  if (lengths_.size() < 2) return 0.0;
  if (length <= 0.0) return 0.0;
  // With both ends handled here, the steps below cannot leave the table.
  if (length >= lengths_.back()) return 1.0;
  // Find k with lengths_[k] <= length < lengths_[k + 1]: a few steps from the hint, else a
  // binary search.
  size_t k = std::min(hint, lengths_.size() - 2);
  for (int steps = 0; steps < 8; ++steps) {
    if (length < lengths_[k]) {
      --k;
    } else if (length >= lengths_[k + 1]) {
      ++k;
    } else {
      break;
    }
  }
  if (length < lengths_[k] || length >= lengths_[k + 1]) {
    // Finds the first entry greater than length, so the one before it starts the interval. Among
    // equal entries that is the last, which gives an interval with some length.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), length);
    k = static_cast<size_t>(it - lengths_.begin()) - 1;
  }
  const double span = lengths_[k + 1] - lengths_[k];
  const double f = span > 0.0 ? (length - lengths_[k]) / span : 0.0;
  return (static_cast<double>(k) + f) / static_cast<double>(lengths_.size() - 1);
}

// The order of the arguments does not matter, and on a closed spline the stretch is not taken
// across the seam.
double SplinePath::CalculateLength(double from, double to) const {
  EnsureBuilt();
  return std::abs(LengthAt(to) - LengthAt(from));
}

double SplinePath::Travel(double from, double distance, SplineDirection direction, double* moved) const {
  EnsureBuilt();
  from = std::clamp(from, 0.0, 1.0);
  if (moved) *moved = 0.0;
  // Written as a negation so that a NaN distance also leaves the position unchanged.
  if (lengths_.size() < 2 || !(distance > 0.0)) return from;
  const double total = lengths_.back();
  if (total <= 0.0) return from;
  const double start = LengthAt(from);
  double target = start + (direction == SplineDirection::Backward ? -distance : distance);
  // The counts match only when the spline really closes, not for a closed pair of points.
  if (closed_ && segmentCount() == pointCount()) {
    // With a total of 10, going 3 forward from 9 gives 12 and wraps to 2; going 3 backward from 1
    // gives -2 and wraps to 8.
    target -= std::floor(target / total) * total;
    // Rounding can leave target at the full length, which would become percent 1 instead of the
    // seam's 0.
    if (target >= total) target = 0.0;
    if (moved) *moved = distance;
  } else {
    target = std::clamp(target, 0.0, total);
    // Less than `distance` when an end was reached; SplineFollower uses the difference to loop or
    // turn round.
    if (moved) *moved = std::abs(target - start);
  }
  // The table index of the starting point, close to the answer when the step is short.
  const size_t hint = static_cast<size_t>(from * static_cast<double>(lengths_.size() - 1));
  return PercentAtLength(target, hint);
}

// On a closed spline of 4 points the last one is at 0.75, and percent 1 is point 0 again.
double SplinePath::GetPointPercent(int pointIndex) const {
  if (pointIndex < 0 || pointIndex >= pointCount()) {
    Debug::LogError("SplinePath '" + gameObject().name() + "' has no control point " + std::to_string(pointIndex));
    return 0.0;
  }
  const int segments = segmentCount();
  return segments == 0 ? 0.0 : static_cast<double>(pointIndex) / segments;
}

void SplinePath::AttachNode(SplineNode& node, int pointIndex) {
  // Inserting before the first larger index keeps the links sorted, which SplineFollower needs for
  // its order of passes. Nodes on the same point stay in the order they were attached.
  auto at = std::find_if(nodes_.begin(), nodes_.end(), [&](const NodeLink& l) { return l.pointIndex > pointIndex; });
  nodes_.insert(at, NodeLink{pointIndex, Ref<SplineNode>(node)});
}

void SplinePath::DetachNode(const SplineNode& node, int pointIndex) {
  std::erase_if(nodes_, [&](const NodeLink& l) { return l.pointIndex == pointIndex && l.node.get() == &node; });
}

nlohmann::json SplinePath::Inspect() const {
  nlohmann::json pts = nlohmann::json::array();
  for (const Vector3& p : points_) pts.push_back({p.x, p.y, p.z});
  return {{"points", pts}, {"closed", closed_}, {"length", CalculateLength()}, {"nodes", nodes_.size()}};
}

}  // namespace kerbside
