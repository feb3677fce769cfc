#pragma once
// The root of a piece of screen UI. Widgets under a disabled canvas are not shown and
// cannot be pressed; the canvas's enabled switch is how panels are shown and hidden.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class Canvas : public Behaviour {
 public:
  // Draw order among canvases; higher is drawn on top.
  int sortingOrder = 0;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
