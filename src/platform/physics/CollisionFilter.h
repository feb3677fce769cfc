#pragma once
// Which colliders may touch: the layer collision matrix and pairs told to ignore each
// other. Rays are not filtered here; they take a layer mask of their own.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Layers.h"

namespace kerbside {

class Collider;

class CollisionFilter {
 public:
  CollisionFilter();

  // Switches contacts between two layers off or back on (both directions at once).
  // Returns false for a layer out of 0-31.
  bool IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  bool LayersCollide(int layer1, int layer2) const;

  // Switches contacts between two colliders off or back on.
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  bool hasIgnoredPairs() const { return !ignored_.empty(); }
  // Drops every ignored pair of a collider that goes away.
  void Forget(const Collider& c);

  // The layers and ignored pairs allow these two colliders to touch.
  bool Allows(const Collider& a, const Collider& b) const;

 private:
  uint32_t layerMasks_[Layers::kCount];
  std::unordered_map<int, std::unordered_set<int>> ignored_;  // by instance id, both ways
};

}  // namespace kerbside
