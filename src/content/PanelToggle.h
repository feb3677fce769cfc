#pragma once
// Shows and hides a panel from a button or hook (the settings panel from the pause dialog).

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class PanelToggle : public Behaviour {
 public:
  void Show() {
    if (panel) panel->SetActive(true);
  }
  void Hide() {
    if (panel) panel->SetActive(false);
  }
  void Toggle() {
    if (panel) panel->SetActive(!panel->activeSelf());
  }
  static void Bind(Bindings& b) {
    b.Add("Show", &PanelToggle::Show);
    b.Add("Hide", &PanelToggle::Hide);
    b.Add("Toggle", &PanelToggle::Toggle);
  }

  Ref<GameObject> panel;
};

}  // namespace kerbside
