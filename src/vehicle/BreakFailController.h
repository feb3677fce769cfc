#pragma once
// A brake-failure level: locks the HUD's handbrake and brake buttons when the level starts,
// and switches off everything on the brake button that could still brake.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Button;

class BreakFailController : public Behaviour {
 public:
  Ref<Button> handbrakeBlock;
  Ref<Button> brakeBlock;

  void Start() override;
};

}  // namespace kerbside
