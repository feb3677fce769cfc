/*
 * Answers visibility and interaction questions by walking from an object up through its parents.
 * Canvases and groups are looked up afresh on each call, so nothing needs updating when the
 * hierarchy changes.
 */
#include "platform/ui/UIHierarchy.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace kerbside {

Canvas* UIHierarchy::CanvasOf(const GameObject& object) { return object.GetComponentInParent<Canvas>(true); }

bool UIHierarchy::CanvasesEnabled(const GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    for (Canvas* canvas : t->gameObject().GetComponents<Canvas>()) {
      if (!canvas->enabled()) return false;
    }
  }
  return true;
}

// Alphas multiply, so 0.5 under 0.4 gives 0.2, while one group that refuses interaction or
// raycasts is enough to refuse it for the object.
UIHierarchy::GroupState UIHierarchy::Groups(const GameObject& object) {
  GroupState state;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
      // A disabled group is skipped whole, its ignoreParentGroups included.
      if (!group->enabled()) continue;
      state.alpha *= group->alpha();
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    // Leaves only after this object's groups are combined, so the group that ignores its parents
    // still counts itself.
    if (stop) break;
  }
  return state;
}

bool UIHierarchy::IsShown(const Behaviour& widget) {
  if (!widget.isActiveAndEnabled()) return false;
  const GameObject& object = widget.gameObject();
  return CanvasesEnabled(object) && Groups(object).alpha > 0.0f;
}

}  // namespace kerbside
