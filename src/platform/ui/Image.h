#pragma once
// A picture of the screen UI: a sprite by name, tinted by its colour, drawn up to its fill
// amount (1 full, 0 nothing) so it can serve as a progress bar or gauge.

#include <string>

#include "platform/ui/Graphic.h"

namespace kerbside {

class Image : public Graphic {
 public:
  // The sprite's resource name; empty draws a plain rectangle of the colour.
  std::string sprite;

  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1]; a value that is not a number is refused with an error.
  void SetFillAmount(float value);

  nlohmann::json Inspect() const override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace kerbside
