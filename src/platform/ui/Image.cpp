/*
 * Keeps the fill amount within [0, 1] and reports it with the sprite name as JSON.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {

void Image::SetFillAmount(float value) {
  // NaN is refused before the clamp, so the previous amount stays in place.
  if (std::isnan(value)) {
    Debug::LogError("Image on '" + gameObject().name() + "': fill amount must be a number");
    return;
  }
  fillAmount_ = Mathf::Clamp01(value);
}

nlohmann::json Image::Inspect() const {
  auto j = Graphic::Inspect();
  j["sprite"] = sprite;
  j["fillAmount"] = fillAmount_;
  return j;
}

}  // namespace kerbside
