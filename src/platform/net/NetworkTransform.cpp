/*
 * Each late update takes one of two paths by ownership. A copy owned elsewhere is posed from the
 * interpolator that OnRecord fills, while the owned copy works out its velocity and sends its pose
 * through the room service at a limited rate. Without a NetworkObject it only warns at Awake.
 */
#include "platform/net/NetworkTransform.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"

namespace kerbside {

void NetworkTransform::Awake() {
  if (!GetComponent<NetworkObject>()) {
    Debug::LogWarning("NetworkTransform on '" + gameObject().name() + "' has no NetworkObject; it stays where it is");
  }
}

void NetworkTransform::LateUpdate() {
  NetworkObject* object = GetComponent<NetworkObject>();
  if (!object) return;
  const double now = Time::unscaledTime;
  Transform& t = transform();
  if (!object->IsMine()) {
    if (std::optional<NetPose> pose = interpolator_.Sample(now)) t.SetPositionAndRotation(pose->position, pose->rotation);
    return;
  }
  const Vector3 position = t.position();
  Vector3 velocity{0.0f};
  if (Rigidbody* body = GetComponent<Rigidbody>(); body && !body->isKinematic()) {
    velocity = body->velocity();
  } else if (lastPositionTime_ >= 0.0 && now > lastPositionTime_) {
    // The first owned frame has no earlier position and leaves the velocity at zero. Moving 0.2 in
    // 0.02 s gives 10.
    velocity = (position - lastPosition_) / static_cast<float>(now - lastPositionTime_);
  }
  lastPosition_ = position;
  lastPositionTime_ = now;
  // At a sendRate of 20, sends are 0.05 s apart; the 1e-6 slack stops rounding from costing a
  // frame. A rate of zero or less sends nothing and never reaches the divisions.
  if (sendRate <= 0.0f || (lastSend_ >= 0.0 && now - lastSend_ < 1.0 / sendRate - 1e-6)) return;
  RoomService* service = RoomService::Find();
  if (!service) return;
  // Keep to the rate on average: a late frame does not push every later send back.
  lastSend_ = lastSend_ < 0.0 || now - lastSend_ > 2.0 / sendRate ? now : lastSend_ + 1.0 / sendRate;
  if (service->SendTransform(*object, position, t.rotation(), velocity)) ++sent_;
}

void NetworkTransform::OnRecord(const net::TransformRecord& record, double now) { interpolator_.Push(record, now); }

nlohmann::json NetworkTransform::Inspect() const {
  auto j = Behaviour::Inspect();
  j["sendRate"] = sendRate;
  j["sent"] = sent_;
  j["received"] = interpolator_.received();
  return j;
}

}  // namespace kerbside
