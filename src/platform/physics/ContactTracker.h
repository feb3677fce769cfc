#pragma once
// Keeps the set of collider pairs that touch, turns the difference between two physics
// steps into begin and end events, and delivers them to the behaviours of both sides: those
// on the collider's object and on its rigid body's object, each once per begin and end.
// Events raised while delivering (a callback that deactivates an object) join the queue.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collision.h"

namespace kerbside {

class Collider;

class ContactTracker {
 public:
  // The velocity of a collider's material at a world point; `beforeStep` asks for the
  // velocity the body had before the last step (the speed at which a contact began).
  using VelocityAt = std::function<Vector3(const Collider&, const Vector3& point, bool beforeStep)>;
  explicit ContactTracker(VelocityAt velocityAt) : velocityAt_(std::move(velocityAt)) {}

  // Starts collecting the contacts of a new step.
  void BeginScan();
  // A point where `a` and `b` touch: positions on each surface and the normal on b's
  // surface pointing towards a, with the separation along it.
  void Touch(Collider& a, Collider& b, const Vector3& pointOnA, const Vector3& pointOnB, const Vector3& normalOnB,
             float separation);
  // Pairs not touched since BeginScan end; new pairs begin. Queues their events.
  void EndScan();
  // Ends every pair of a collider that leaves the world; queues the end events when asked.
  void EndAll(const Collider& c, bool notify);
  // Delivers the queued events in order. A call while delivering returns at once; the
  // running delivery picks up what was queued.
  void Deliver();

  bool Touching(const Collider& a, const Collider& b) const;
  size_t pairCount() const { return pairs_.size(); }

 private:
  struct RawPoint {
    Vector3 onA, onB, normalOnB;
    float separation;
  };
  struct Pair {
    Ref<Collider> a, b;  // a has the lower instance id
    bool trigger = false;
    bool isNew = true;
    uint32_t seenScan = 0;
    std::vector<RawPoint> points;
  };
  enum class Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Event {
    Kind kind;
    Ref<Collider> self, other;
    Ref<GameObject> receiver;      // the collider's object
    Ref<GameObject> bodyReceiver;  // its rigid body's object, when that is another object
    Collision collision;           // for collision events: what `self` sees
  };

  static uint64_t Key(const Collider& a, const Collider& b);
  void QueueEvents(Pair& pair, bool begin);
  Event MakeEvent(Kind kind, Collider& self, Collider& other, const Pair& pair, bool selfIsA, bool begin);
  void DeliverOne(const Event& e);

  VelocityAt velocityAt_;
  std::map<uint64_t, Pair> pairs_;  // ordered, so events come in the same order every run
  uint32_t scan_ = 0;
  std::deque<Event> queue_;
  bool delivering_ = false;
};

}  // namespace kerbside
