/*
 * Moves an object by distance along a spline and reports the junction nodes it crosses. Update
 * lets the spline turn the distance into a new percent, collects the nodes between the old and new
 * percent, places the object and then notifies the listeners. Start, SetPercent and Rebuild also
 * place it, but report nothing. percent_ stays within 0 to 1, and without a spline the object is
 * left where it is.
 */
#include "platform/splines/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

void SplineFollower::Awake() {
  passed_.reserve(4);  // so passing a node does not allocate mid-run
}

void SplineFollower::Start() {
  // Replaces any percent set before Start ran.
  percent_ = std::clamp(startPosition, 0.0, 1.0);
  Place();
}

void SplineFollower::SetFollowSpeed(float speed) {
  // Tested apart because std::max(speed, 0.0f) would return a NaN speed unchanged.
  if (std::isnan(speed)) {
    Debug::LogError("SplineFollower on '" + gameObject().name() + "': the follow speed must be a number");
    return;
  }
  followSpeed_ = std::max(speed, 0.0f);
}

void SplineFollower::SetPercent(double percent) {
  percent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
  Place();
}

void SplineFollower::SetDirection(SplineDirection direction) {
  direction_ = direction == SplineDirection::Backward ? SplineDirection::Backward : SplineDirection::Forward;
}

void SplineFollower::SetSpline(SplinePath* spline) { spline_ = Ref<SplinePath>(spline); }

void SplineFollower::Rebuild() { Place(); }

void SplineFollower::Place() {
  SplinePath* spline = spline_.get();
  if (!spline) return;
  result_ = spline->Evaluate(percent_);
  Transform& t = transform();
  // The offset uses the spline's own right in both directions, so a follower turning back stays on
  // the same side of the curve: an x of 1 is then on its own left.
  const Vector3 position = result_.position + result_.right * motion.offset.x + result_.up * motion.offset.y;
  // The sample's frame is already orthonormal: turn it straight into a rotation.
  const bool back = direction_ == SplineDirection::Backward;
  // Going backward negates right and forward together, a half turn about up. Negating only one
  // would give a mirror image, which no quaternion can express.
  const Quaternion rotation = glm::quat_cast(back ? glm::mat3(-result_.right, result_.up, -result_.forward)
                                                  : glm::mat3(result_.right, result_.up, result_.forward));
  if (motion.applyPosition && motion.applyRotation) {
    t.SetPositionAndRotation(position, rotation);
  } else if (motion.applyPosition) {
    t.SetPosition(position);
  } else if (motion.applyRotation) {
    t.SetRotation(rotation);
  }
}

// `from` is normally excluded, because a node there was reported on arrival. With 5 points on an
// open spline, point 2 lies at 2/4 = 0.5: moving from 0.4 to 0.5 reports it, moving on from 0.5 to
// 0.6 does not.
void SplineFollower::CollectPasses(const SplinePath& spline, double from, double to, bool forward, bool inclusiveFrom) {
  const auto& links = spline.nodes();
  if (links.empty()) return;
  // Has to match the spline's segmentCount, or q would not be comparable with percents.
  const double segments = spline.closed() && spline.pointCount() >= 3 ? spline.pointCount() : spline.pointCount() - 1;
  if (segments <= 0) return;
  auto visit = [&](const SplinePath::NodeLink& link) {
    SplineNode* node = link.node.get();
    if (!node) return;
    const double q = link.pointIndex / segments;
    // A point is passed when the follower moves onto or over it, not when it leaves it.
    const bool hit = forward ? ((inclusiveFrom ? q >= from : q > from) && q <= to)
                             : ((inclusiveFrom ? q <= from : q < from) && q >= to);
    if (hit) passed_.push_back({node, link.pointIndex});
  };
  // The links are sorted by point index, so walking them in reverse gives the backward order of
  // passing.
  if (forward) {
    for (const auto& link : links) visit(link);
  } else {
    for (auto it = links.rbegin(); it != links.rend(); ++it) visit(*it);
  }
}

void SplineFollower::Update() {
  SplinePath* spline = spline_.get();
  if (!spline || followSpeed_ <= 0.0f) return;
  const double distance = static_cast<double>(followSpeed_) * Time::deltaTime;
  if (distance <= 0.0) return;
  passed_.clear();
  const bool closed = spline->closed() && spline->pointCount() >= 3;
  bool forward = direction_ == SplineDirection::Forward;
  const double from = percent_;
  double moved = 0.0;
  double to = spline->Travel(from, distance, direction_, &moved);

  if (closed) {
    // Travel wraps at the seam of a closed spline, so a percent that moved against the direction
    // means the seam was crossed.
    const bool wrapped = forward ? to < from : to > from;
    if (!wrapped) {
      CollectPasses(*spline, from, to, forward, false);
    } else if (forward) {
      // From 0.9 to 0.1 is split into 0.9 to 1 and 0 to 0.1. The second part includes its start,
      // since point 0 sits at percent 0 and the first part cannot find it.
      CollectPasses(*spline, from, 1.0, true, false);
      CollectPasses(*spline, 0.0, to, true, true);
    } else {
      // Backward, the first part already reaches point 0 at percent 0.
      CollectPasses(*spline, from, 0.0, false, false);
      CollectPasses(*spline, 1.0, to, false, false);
    }
  } else {
    CollectPasses(*spline, from, to, forward, false);
    // If 3 units were due and the end was 1 away, moved is 1 and 2 are left. The small tolerance
    // below keeps rounding from counting as distance left.
    const double left = distance - moved;
    const bool atEnd = forward ? to >= 1.0 : to <= 0.0;
    if (atEnd && left > 1e-9 && wrapMode != SplineWrap::Stop) {
      if (wrapMode == SplineWrap::Loop) {
        // Jump back to the far end and run on from there.
        const double restart = forward ? 0.0 : 1.0;
        to = spline->Travel(restart, left, direction_);
        // Includes the restart point, so a node there counts as passed after the jump.
        CollectPasses(*spline, restart, to, forward, true);
      } else {
        direction_ = forward ? SplineDirection::Backward : SplineDirection::Forward;
        forward = !forward;
        const double turn = to;
        to = spline->Travel(turn, left, direction_);
        // Excludes the turning point, which the first leg has already reported.
        CollectPasses(*spline, turn, to, forward, false);
      }
    }
  }

  percent_ = to;
  Place();
  // Sent after placing, so listeners see the object at its new position. The span views passed_,
  // which the next moving Update clears, so a listener that keeps the passes has to copy them.
  if (!passed_.empty()) onNode.Emit(std::span<const SplineNode::Passed>(passed_));
}

nlohmann::json SplineFollower::Inspect() const {
  nlohmann::json j = Behaviour::Inspect();
  j["followSpeed"] = followSpeed_;
  j["percent"] = percent_;
  j["direction"] = static_cast<int>(direction_);
  j["offset"] = {motion.offset.x, motion.offset.y};
  SplinePath* s = spline_.get();
  j["spline"] = s ? nlohmann::json(s->gameObject().name()) : nlohmann::json(nullptr);
  return j;
}

}  // namespace kerbside
