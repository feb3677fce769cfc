/*
 * Keeps both sides of a junction in step: the node's list of joined points, and the links on each
 * spline that followers search. Adding and removing change both sides. Entries whose spline is
 * gone stay in the list, and the reading methods skip them.
 */
#include "platform/splines/SplineNode.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/splines/SplinePath.h"

namespace kerbside {

bool SplineNode::AddConnection(SplinePath& spline, int pointIndex) {
  if (pointIndex < 0 || pointIndex >= spline.pointCount()) {
    Debug::LogError("SplineNode '" + gameObject().name() + "': spline '" + spline.gameObject().name() +
                    "' has no control point " + std::to_string(pointIndex));
    return false;
  }
  // A second link for the same point would make a follower report one pass twice. Other points of
  // the same spline may still join this node.
  for (const Connection& c : connections_) {
    if (c.spline.get() == &spline && c.pointIndex == pointIndex) {
      Debug::LogError("SplineNode '" + gameObject().name() + "' already joins point " + std::to_string(pointIndex) +
                      " of spline '" + spline.gameObject().name() + "'");
      return false;
    }
  }
  connections_.push_back({Ref<SplinePath>(spline), pointIndex});
  spline.AttachNode(*this, pointIndex);
  return true;
}

// A pair that is not joined is ignored without an error.
void SplineNode::RemoveConnection(SplinePath& spline, int pointIndex) {
  std::erase_if(connections_,
                [&](const Connection& c) { return c.spline.get() == &spline && c.pointIndex == pointIndex; });
  spline.DetachNode(*this, pointIndex);
}

// Returns copies, so changing the result does not affect the junction. Positions in it can differ
// from those in connections_ once a spline is gone.
std::vector<SplineNode::Connection> SplineNode::GetConnections() const {
  std::vector<Connection> live;
  for (const Connection& c : connections_) {
    if (c.spline) live.push_back(c);
  }
  return live;
}

// Counts by the same test as GetConnections, without building a list.
int SplineNode::connectionCount() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return static_cast<bool>(c.spline); }));
}

nlohmann::json SplineNode::Inspect() const {
  nlohmann::json list = nlohmann::json::array();
  for (const Connection& c : connections_) {
    if (SplinePath* s = c.spline.get()) list.push_back({{"spline", s->gameObject().name()}, {"point", c.pointIndex}});
  }
  return {{"connections", list}};
}

}  // namespace kerbside
