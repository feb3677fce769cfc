#pragma once
// A junction node: joins control points of several splines. A follower that passes one of
// those points tells its listeners which node it passed and at which point.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class SplinePath;

class SplineNode : public Component {
 public:
  // One spline point joined at this node.
  struct Connection {
    Ref<SplinePath> spline;
    int pointIndex = 0;
  };
  // What a follower reports when it passes the node: the node and the point it passed on
  // its own spline.
  struct Passed {
    SplineNode* node = nullptr;
    int pointIndex = 0;
  };

  // Joins point `pointIndex` of `spline`; an error (and nothing joined) for a point the
  // spline does not have or a point already joined.
  bool AddConnection(SplinePath& spline, int pointIndex);
  void RemoveConnection(SplinePath& spline, int pointIndex);
  // The joined points in the order they were added (destroyed splines left out).
  std::vector<Connection> GetConnections() const;
  int connectionCount() const;

  nlohmann::json Inspect() const override;

 private:
  std::vector<Connection> connections_;
};

}  // namespace kerbside
