#pragma once
// The base of the widgets that draw something (texts and images): a tint colour. Whether
// it shows follows its enabled switch, its object and the canvas above it.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace kerbside {

class Graphic : public Behaviour {
 public:
  Color color = Color::White();

  // Shown on screen now: see UIHierarchy::IsShown.
  bool IsShown() const;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
