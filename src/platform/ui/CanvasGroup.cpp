/*
 * Keeps a group's alpha within [0, 1] and reports it as JSON with two of the group's switches.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {

void CanvasGroup::SetAlpha(float value) {
  // Tested before the clamp, as comparisons with NaN are false and cannot bring it into range.
  if (std::isnan(value)) {
    Debug::LogError("CanvasGroup on '" + gameObject().name() + "': alpha must be a number");
    return;
  }
  alpha_ = Mathf::Clamp01(value);
}

nlohmann::json CanvasGroup::Inspect() const {
  auto j = Behaviour::Inspect();
  j["alpha"] = alpha_;
  j["interactable"] = interactable;
  j["blocksRaycasts"] = blocksRaycasts;
  return j;
}

}  // namespace kerbside
