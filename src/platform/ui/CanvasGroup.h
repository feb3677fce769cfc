#pragma once
// Fades and locks a whole subtree of UI at once: its alpha multiplies into every widget
// below it, and a group that is not interactable (or lets pointers through) makes every
// widget below it unpressable. Groups above it count too unless ignoreParentGroups is set.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class CanvasGroup : public Behaviour {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  // Clamped to [0, 1]; a value that is not a number is refused with an error.
  void SetAlpha(float value);

  nlohmann::json Inspect() const override;

 private:
  float alpha_ = 1.0f;
};

}  // namespace kerbside
