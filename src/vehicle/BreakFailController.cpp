/*
 * Runs once at start and works only on the two buttons the scene assigned. Either may be missing:
 * an absent handbrake is skipped, while an absent brake ends the setup.
 */
#include "vehicle/BreakFailController.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/vehicles/VehiclePedalInput.h"
#include "vehicle/BrakeButton.h"

namespace kerbside {

void BreakFailController::Start() {
  if (Button* handbrake = handbrakeBlock.get()) handbrake->interactable = false;
  Button* brake = brakeBlock.get();
  if (!brake) return;
  brake->interactable = false;
  // The pedal input and the pointer trigger ignore the button's interactable switch.
  GameObject& pedal = brake->gameObject();
  // Each component is looked up separately, so a pedal that lacks one still has the others
  // switched off.
  if (auto* input = pedal.GetComponent<VehiclePedalInput>()) input->SetEnabled(false);
  if (auto* brakeButton = pedal.GetComponent<BrakeButton>()) brakeButton->SetEnabled(false);
  if (auto* trigger = pedal.GetComponent<EventTrigger>()) trigger->SetEnabled(false);
}

}  // namespace kerbside
