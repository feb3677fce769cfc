/*
 * Stores and reports where a widget sits, computing no position itself.
 */
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace kerbside {

// Replaces all three fields, so leaving out `extent` resets the size to 0, the natural size on
// both axes, while `horizontal` keeps its value.
RectTransform& RectTransform::Set(Anchor a, const Vector2& at, const Vector2& extent) {
  anchor = a;
  offset = at;
  size = extent;
  return *this;
}

const char* RectTransform::AnchorName(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft: return "TopLeft";
    case Anchor::Top: return "Top";
    case Anchor::TopRight: return "TopRight";
    case Anchor::Left: return "Left";
    case Anchor::Center: return "Center";
    case Anchor::Right: return "Right";
    case Anchor::BottomLeft: return "BottomLeft";
    case Anchor::Bottom: return "Bottom";
    case Anchor::BottomRight: return "BottomRight";
    case Anchor::Stretch: return "Stretch";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

nlohmann::json RectTransform::Inspect() const {
  auto j = Component::Inspect();
  j["anchor"] = AnchorName(anchor);
  j["offset"] = {offset.x, offset.y};
  j["size"] = {size.x, size.y};
  return j;
}

}  // namespace kerbside
