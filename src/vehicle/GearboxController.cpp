#include "vehicle/GearboxController.h"

#include <optional>

#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {

namespace {

// The stick position of a readout: "R" is 0, "1" to "6" are 1 to 6; anything else has none.
std::optional<int> StickPosition(const std::string& label) {
  if (label == "R") return 0;
  if (label.size() == 1 && label[0] >= '1' && label[0] <= '6') return label[0] - '0';
  return std::nullopt;
}

}  // namespace

void GearboxController::Update() {
  const bool automatic = VehicleSettings::Current().automaticGear;
  if (automatic != lastCheck) {
    if (CanvasGroup* group = canvasGroup.get()) {
      group->interactable = !automatic;
      group->SetAlpha(automatic ? 0.0f : 1.0f);
    }
    lastCheck = automatic;
  }

  const Text* label = gearLabel.get();
  if (!label) return;
  const std::string& text = label->text;
  if (text == oldNum) return;
  // Neutral shows between gears while shifting: the stick stays where it was, and oldNum
  // keeps the last gear so returning to it sets nothing again.
  if (text == "N") return;
  if (std::optional<int> position = StickPosition(text)) {
    if (Animator* animator = animatorController.get()) animator->SetInteger("GearNumber", *position);
  }
  oldNum = text;
}

nlohmann::json GearboxController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["oldNum"] = oldNum;
  j["lastCheck"] = lastCheck;
  return j;
}

}  // namespace kerbside
