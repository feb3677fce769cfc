/*
 * Decides whether the player can operate a widget and passes accepted pointer actions to
 * PointerEvents, which calls the hooks of the behaviours on the object. PointerDown sets the
 * pressed flag that PointerUp needs, and disabling the widget clears it.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIHierarchy.h"

namespace kerbside {

bool Selectable::IsInteractable() const { return interactable && UIHierarchy::Groups(gameObject()).interactable; }

bool Selectable::IsPointerReachable() const {
  if (!isActiveAndEnabled() || !interactable) return false;
  const GameObject& object = gameObject();
  if (!UIHierarchy::CanvasesEnabled(object)) return false;
  UIHierarchy::GroupState groups = UIHierarchy::Groups(object);
  return groups.interactable && groups.blocksRaycasts;
}

bool Selectable::Click() {
  if (!IsPointerReachable()) return false;
  PointerEvents::Click(gameObject());
  return true;
}

bool Selectable::PointerDown() {
  if (!IsPointerReachable()) return false;
  // Set before delivery, so OnPointerDown handlers already see isPressed() as true.
  pressed_ = true;
  PointerEvents::Down(gameObject());
  return true;
}

bool Selectable::PointerUp() {
  // Reachability is not asked for here: a widget locked during the press still gets its release,
  // but one without a press does not.
  if (!pressed_ || !isActiveAndEnabled()) return false;
  // Still pressed while the release is delivered, so handlers can tell it ends a press.
  PointerEvents::Up(gameObject());
  pressed_ = false;
  return true;
}

void Selectable::Bind(Bindings& b) {
  b.Add("Click", &Selectable::Click);
  b.Add("PointerDown", &Selectable::PointerDown);
  b.Add("PointerUp", &Selectable::PointerUp);
}

// A press ends silently here; a later PointerUp returns false and delivers nothing.
void Selectable::OnDisable() { pressed_ = false; }

nlohmann::json Selectable::Inspect() const {
  auto j = Behaviour::Inspect();
  j["interactable"] = interactable;
  j["reachable"] = IsPointerReachable();
  return j;
}

std::string Selectable::Describe() const { return TypeName() + " '" + gameObject().name() + "'"; }

}  // namespace kerbside
