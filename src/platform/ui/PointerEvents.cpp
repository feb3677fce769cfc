#include "platform/ui/PointerEvents.h"

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {
namespace {

// The receivers are taken before any is called: a handler may add components or destroy
// the object, and those changes must not reach this delivery.
void Deliver(GameObject& target, void (Behaviour::*hook)()) {
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& c : target.components()) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
  }
  for (const Ref<Behaviour>& ref : receivers) {
    Behaviour* b = ref.get();
    if (b && b->isActiveAndEnabled() && !b->destroyRequested()) (b->*hook)();
  }
}

}  // namespace

void PointerEvents::Down(GameObject& target) { Deliver(target, &Behaviour::OnPointerDown); }
void PointerEvents::Up(GameObject& target) { Deliver(target, &Behaviour::OnPointerUp); }
void PointerEvents::Click(GameObject& target) { Deliver(target, &Behaviour::OnPointerClick); }

}  // namespace kerbside
