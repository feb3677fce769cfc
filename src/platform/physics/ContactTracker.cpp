/*
 * Compares the pairs touched in one scan with those already known and queues enter and exit events
 * for the difference. A step calls BeginScan, then Touch for each contact point, then EndScan, and
 * Deliver hands the queue to the behaviours. Pairs and events hold weak references, so a collider
 * destroyed in between is noticed and not called.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {
namespace {
constexpr size_t kMaxPointsPerPair = 8;
}  // namespace

uint64_t ContactTracker::Key(const Collider& a, const Collider& b) {
  auto ia = static_cast<uint32_t>(a.GetInstanceID()), ib = static_cast<uint32_t>(b.GetInstanceID());
  if (ia > ib) std::swap(ia, ib);
  // The lower id fills the upper half, so ids 7 and 3 give (3 << 32) | 7 in either order. The
  // unsigned casts stop a negative id from spreading its sign bits over the other half.
  return (static_cast<uint64_t>(ia) << 32) | ib;
}

void ContactTracker::BeginScan() { ++scan_; }

void ContactTracker::Touch(Collider& a, Collider& b, const Vector3& pointOnA, const Vector3& pointOnB,
                           const Vector3& normalOnB, float separation) {
  auto [it, inserted] = pairs_.try_emplace(Key(a, b));
  Pair& pair = it->second;
  const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
  if (inserted) {
    pair.a = aFirst ? &a : &b;
    pair.b = aFirst ? &b : &a;
    pair.trigger = a.isTrigger() || b.isTrigger();
  }
  // The first touch in a scan throws away the points of the previous one. A new pair starts at
  // scan 0 and BeginScan counts up before the first scan, so it takes this branch too.
  if (pair.seenScan != scan_) {
    pair.seenScan = scan_;
    pair.points.clear();
  }
  // Extra points are dropped, but the pair is already marked as seen and stays alive.
  if (pair.points.size() >= kMaxPointsPerPair) return;
  if (aFirst) {
    pair.points.push_back({pointOnA, pointOnB, normalOnB, separation});
  } else {
    // With the sides swapped the normal is flipped, so it still points from the stored b towards
    // the stored a.
    pair.points.push_back({pointOnB, pointOnA, -normalOnB, separation});
  }
}

void ContactTracker::EndScan() {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& pair = it->second;
    // A pair that lost a collider is erased too, and QueueEvents then adds nothing for it.
    if (pair.seenScan != scan_ || !pair.a || !pair.b) {
      QueueEvents(pair, false);
      it = pairs_.erase(it);
      continue;
    }
    if (pair.isNew) {
      pair.isNew = false;
      QueueEvents(pair, true);
    }
    ++it;
  }
}

void ContactTracker::EndAll(const Collider& c, bool notify) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& pair = it->second;
    if (pair.a.get() != &c && pair.b.get() != &c) {
      ++it;
      continue;
    }
    // A pair that never began (found this step, not yet reported) ends silently.
    if (notify && !pair.isNew) QueueEvents(pair, false);
    it = pairs_.erase(it);
  }
}

bool ContactTracker::Touching(const Collider& a, const Collider& b) const {
  auto it = pairs_.find(Key(a, b));
  return it != pairs_.end() && !it->second.isNew;
}

void ContactTracker::QueueEvents(Pair& pair, bool begin) {
  Collider* a = pair.a.get();
  Collider* b = pair.b.get();
  if (!a || !b) return;
  Kind kind = pair.trigger ? (begin ? Kind::TriggerEnter : Kind::TriggerExit)
                           : (begin ? Kind::CollisionEnter : Kind::CollisionExit);
  queue_.push_back(MakeEvent(kind, *a, *b, pair, true, begin));
  queue_.push_back(MakeEvent(kind, *b, *a, pair, false, begin));
}

ContactTracker::Event ContactTracker::MakeEvent(Kind kind, Collider& self, Collider& other, const Pair& pair,
                                                bool selfIsA, bool begin) {
  Event e{kind, &self, &other, &self.gameObject(), nullptr, {}};
  Rigidbody* body = self.attachedRigidbody();
  if (body && &body->gameObject() != &self.gameObject()) e.bodyReceiver = &body->gameObject();
  // Trigger events carry no contact data, so the velocity work below is skipped.
  if (pair.trigger) return e;

  Collision& c = e.collision;
  c.collider = &other;
  c.gameObject = &other.gameObject();
  c.rigidbody = other.attachedRigidbody();
  c.thisCollider = &self;
  const Vector3 selfCenter = self.WorldCenter();
  // By scan time the step has already changed the velocities, so a begin asks for those from
  // before it, while an end uses the current ones.
  c.relativeVelocity = velocityAt_(self, selfCenter, begin) - velocityAt_(other, other.WorldCenter(), begin);
  if (!begin) return e;
  for (const RawPoint& p : pair.points) {
    ContactPoint cp;
    // Each side gets the point on the other's surface and a normal pointing at itself, so the
    // stored data is mirrored for b.
    cp.point = selfIsA ? p.onB : p.onA;
    cp.normal = selfIsA ? p.normalOnB : -p.normalOnB;
    cp.separation = p.separation;
    cp.relativeSpeed = glm::length(velocityAt_(self, cp.point, true) - velocityAt_(other, cp.point, true));
    c.contacts.push_back(cp);
  }
  return e;
}

void ContactTracker::Deliver() {
  if (delivering_) return;
  delivering_ = true;
  while (!queue_.empty()) {
    // The event leaves the queue before its callbacks run, so they can queue more without
    // disturbing it.
    Event e = std::move(queue_.front());
    queue_.pop_front();
    DeliverOne(e);
  }
  delivering_ = false;
}

void ContactTracker::DeliverOne(const Event& e) {
  Collider* other = e.other.get();
  if (!e.self || !other) return;
  for (const Ref<GameObject>& receiver : {e.receiver, e.bodyReceiver}) {
    GameObject* go = receiver.get();
    if (!go) continue;
    // A hook may add or remove components; walk a snapshot of weak handles.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& c : go->components()) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
    }
    for (const Ref<Behaviour>& ref : behaviours) {
      Behaviour* b = ref.get();
      // Checked again for each behaviour, because an earlier callback may have destroyed or
      // disabled this one, or destroyed the other collider.
      if (!b || !b->isActiveAndEnabled() || !e.other) continue;
      switch (e.kind) {
        case Kind::TriggerEnter: b->OnTriggerEnter(*other); break;
        case Kind::TriggerExit: b->OnTriggerExit(*other); break;
        case Kind::CollisionEnter: b->OnCollisionEnter(e.collision); break;
        case Kind::CollisionExit: b->OnCollisionExit(e.collision); break;
      }
    }
  }
}

}  // namespace kerbside
