#pragma once
// The HUD's gear stick: mirrors the dashboard's gear readout on an animated stick graphic
// and hides the manual gear controls while the vehicle package shifts by itself.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Animator;
class CanvasGroup;
class Text;

class GearboxController : public Behaviour {
 public:
  // Drives the stick graphic through its integer parameter "GearNumber".
  Ref<Animator> animatorController;
  // The dashboard's gear readout ("N", "R", "1" to "6").
  Ref<Text> gearLabel;
  // The readout text last mirrored.
  std::string oldNum;
  // The automatic-gear setting last seen.
  bool lastCheck = false;
  // The manual gear controls.
  Ref<CanvasGroup> canvasGroup;

  void Update() override;
  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
