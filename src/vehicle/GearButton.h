#pragma once
// The HUD's forward/reverse toggle: a two-position gear slider that selects first gear or
// reverse on the dashboard gear control. Its channel (a restart, a new vehicle) puts it
// back to forward shortly after the raise.

#include "core/GameEventListenerMB.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class DashboardGearControl;
class Scrollbar;

class GearButton : public GameEventListenerMB {
 public:
  // The direction shown.
  bool isForward = true;
  // The gear slider: 0 forward, 1 reverse.
  Ref<Scrollbar> scrollbar;
  // The vehicle package's gear selector on the dashboard.
  Ref<DashboardGearControl> button;

  // Toggles between forward and reverse.
  void ClickButton();
  void ShowForward();
  void ShowReverse();
  void OnEventRaised() override;

  // The slider picks the direction, so holding the brake must not reverse by itself.
  void OnEnable() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void Show(float sliderValue, int direction);
};

}  // namespace kerbside
