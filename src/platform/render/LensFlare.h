#pragma once
// A glow drawn at an object's position (indicator and brake lamps). It shows while enabled,
// as bright as `brightness`.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace kerbside {

class LensFlare : public Behaviour {
 public:
  Color color = Color::White();

  float brightness() const { return brightness_; }
  // 0 or more; a negative value is taken as 0 and not-a-number is refused with an error.
  void SetBrightness(float value);

  nlohmann::json Inspect() const override;

 private:
  float brightness_ = 1.0f;
};

}  // namespace kerbside
