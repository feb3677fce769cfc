#pragma once
// Switches a canvas on or off from a button (closing a popup that was opened by enabling
// its canvas).

#include "platform/engine/Behaviour.h"
#include "platform/ui/Canvas.h"

namespace kerbside {

class CanvasSwitch : public Behaviour {
 public:
  void Show() {
    if (Canvas* c = canvas.get()) c->SetEnabled(true);
  }
  void Hide() {
    if (Canvas* c = canvas.get()) c->SetEnabled(false);
  }
  static void Bind(Bindings& b) {
    b.Add("Show", &CanvasSwitch::Show);
    b.Add("Hide", &CanvasSwitch::Hide);
  }

  Ref<Canvas> canvas;
};

}  // namespace kerbside
