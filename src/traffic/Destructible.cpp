#include "traffic/Destructible.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void Destructible::OnPointerClick() {
  // One prop breaks once, however many taps reach it before it is gone.
  if (broken_) return;
  if (!destroyedVersion) {
    Debug::LogError("Destructible '" + gameObject().name() + "' has no broken version; it stays whole");
    return;
  }
  broken_ = true;
  const Transform& t = transform();
  Instantiate(destroyedVersion, t.position(), t.rotation(), t.parent());
  Destroy(gameObject());
}

nlohmann::json Destructible::Inspect() const {
  auto j = Behaviour::Inspect();
  j["broken"] = broken_;
  return j;
}

}  // namespace kerbside
