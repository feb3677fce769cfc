/*
 * Decides whether two colliders may touch, using one bit mask per layer and, per collider instance
 * id, a set of ignored partners. Both tables are written in both directions, so the order of the
 * arguments does not change the answer. Allows asks the layers first and then the pairs.
 */
#include "platform/physics/CollisionFilter.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kerbside {
namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < Layers::kCount; }
}  // namespace

CollisionFilter::CollisionFilter() {
  for (uint32_t& mask : layerMasks_) mask = 0xFFFFFFFFu;
}

bool CollisionFilter::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  if (ignore) {
    // For layers 3 and 5 this clears bit 5 in mask 3, and the next line clears bit 3 in mask 5.
    layerMasks_[layer1] &= ~(1u << layer2);
    layerMasks_[layer2] &= ~(1u << layer1);
  } else {
    layerMasks_[layer1] |= 1u << layer2;
    layerMasks_[layer2] |= 1u << layer1;
  }
  return true;
}

bool CollisionFilter::GetIgnoreLayerCollision(int layer1, int layer2) const {
  // An invalid layer counts as not ignored, in line with LayersCollide, which answers true for it.
  return ValidLayer(layer1) && ValidLayer(layer2) && !LayersCollide(layer1, layer2);
}

bool CollisionFilter::LayersCollide(int layer1, int layer2) const {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return true;
  return (layerMasks_[layer1] & (1u << layer2)) != 0;
}

void CollisionFilter::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  const int ia = a.GetInstanceID(), ib = b.GetInstanceID();
  if (ignore) {
    ignored_[ia].insert(ib);
    ignored_[ib].insert(ia);
    return;
  }
  for (auto [from, to] : {std::pair{ia, ib}, std::pair{ib, ia}}) {
    auto it = ignored_.find(from);
    if (it == ignored_.end()) continue;
    it->second.erase(to);
    // Empty sets are erased so that ignored_.empty() really means there are no pairs, which Allows
    // uses to skip the lookup.
    if (it->second.empty()) ignored_.erase(it);
  }
}

bool CollisionFilter::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  auto it = ignored_.find(a.GetInstanceID());
  return it != ignored_.end() && it->second.count(b.GetInstanceID()) != 0;
}

void CollisionFilter::Forget(const Collider& c) {
  auto it = ignored_.find(c.GetInstanceID());
  if (it == ignored_.end()) return;
  for (int other : it->second) {
    // Erasing its own id would change the set this loop is walking; the whole set goes after the
    // loop.
    if (other == c.GetInstanceID()) continue;  // a collider told to ignore itself
    auto o = ignored_.find(other);
    if (o == ignored_.end()) continue;
    o->second.erase(c.GetInstanceID());
    if (o->second.empty()) ignored_.erase(o);
  }
  ignored_.erase(c.GetInstanceID());
}

bool CollisionFilter::Allows(const Collider& a, const Collider& b) const {
  if (!LayersCollide(a.gameObject().layer(), b.gameObject().layer())) return false;
  return ignored_.empty() || !GetIgnoreCollision(a, b);
}

}  // namespace kerbside
