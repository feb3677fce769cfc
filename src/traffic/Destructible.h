#pragma once
// A prop the player breaks with a tap: its broken version takes its place, at its position
// and rotation, and the prop is destroyed.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Prefab.h"

namespace kerbside {

class Destructible : public Behaviour {
 public:
  void OnPointerClick() override;

  bool broken() const { return broken_; }
  nlohmann::json Inspect() const override;

  Prefab destroyedVersion;  // the broken object's template

 private:
  bool broken_ = false;
};

}  // namespace kerbside
