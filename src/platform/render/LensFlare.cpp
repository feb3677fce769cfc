/*
 * Checks and stores a flare's brightness and reports it with the colour as JSON.
 */
#include "platform/render/LensFlare.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void LensFlare::SetBrightness(float value) {
  // Caught first because std::max would return not-a-number when it is the first argument.
  if (std::isnan(value)) {
    Debug::LogError("LensFlare on '" + gameObject().name() + "': brightness must be a number");
    return;
  }
  brightness_ = std::max(value, 0.0f);
}

nlohmann::json LensFlare::Inspect() const {
  auto j = Behaviour::Inspect();
  j["brightness"] = brightness_;
  j["color"] = color;
  return j;
}

}  // namespace kerbside
