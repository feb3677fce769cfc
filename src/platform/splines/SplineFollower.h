#pragma once
// Moves its object along a SplinePath at a follow speed (units per second of game time,
// never below 0), forward or backward, with the motion offset, turning it to face its way.
// Passing a control point joined by a junction node raises onNode with what was passed.
// At the end of an open spline it stops, loops back to the start or turns round
// (wrapMode); on a closed spline it runs round.

#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Notice.h"
#include "platform/engine/Ref.h"
#include "platform/splines/SplineMotion.h"
#include "platform/splines/SplineNode.h"
#include "platform/splines/SplinePath.h"
#include "platform/splines/SplineSample.h"

namespace kerbside {

enum class SplineWrap { Stop, Loop, PingPong };

class SplineFollower : public Behaviour {
 public:
  // --- scene settings
  // The percent it starts at when it first runs.
  double startPosition = 0.0;
  SplineMotion motion;
  SplineWrap wrapMode = SplineWrap::Stop;

  // The nodes passed in one frame, in the order they were passed.
  Notice<std::span<const SplineNode::Passed>> onNode;

  void Awake() override;
  void Start() override;
  void Update() override;

  float followSpeed() const { return followSpeed_; }
  // Negative speeds are taken as 0 (standing); a speed that is not a number is refused.
  void SetFollowSpeed(float speed);
  double percent() const { return percent_; }
  // Places the follower at `percent` (clamped to 0-1) at once; passes no nodes.
  void SetPercent(double percent);
  SplineDirection direction() const { return direction_; }
  void SetDirection(SplineDirection direction);
  SplinePath* spline() const { return spline_.get(); }
  // Puts the follower on `spline` (or none); it keeps its percent. Rebuild places it.
  void SetSpline(SplinePath* spline);
  // Re-reads the spline and places the follower on it at its percent, at once.
  void Rebuild();
  // The spline sample at the follower's percent, as last placed.
  const SplineSample& result() const { return result_; }

  nlohmann::json Inspect() const override;

 private:
  void Place();
  void CollectPasses(const SplinePath& spline, double from, double to, bool forward, bool inclusiveFrom);

  Ref<SplinePath> spline_;
  float followSpeed_ = 0.0f;
  double percent_ = 0.0;
  SplineDirection direction_ = SplineDirection::Forward;
  SplineSample result_;
  std::vector<SplineNode::Passed> passed_;  // reused every frame
};

}  // namespace kerbside
