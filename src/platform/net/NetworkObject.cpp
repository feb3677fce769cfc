/*
 * Tells the room service once when a registered networked object is destroyed, and adds the
 * object's network identity to its inspection output.
 */
#include "platform/net/NetworkObject.h"

#include "platform/net/RoomService.h"

namespace kerbside {

void NetworkObject::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  if (RoomService* service = RoomService::Find()) service->ObjectGone(*this);
}

nlohmann::json NetworkObject::Inspect() const {
  auto j = Behaviour::Inspect();
  j["viewId"] = view_;
  j["owner"] = owner_;
  j["template"] = template_;
  j["isMine"] = mine_;
  return j;
}

}  // namespace kerbside
