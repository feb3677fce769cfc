#pragma once
// Where a widget sits on screen: anchored to a corner, an edge or the centre of its parent's
// rectangle (the canvas is the whole window), moved by an offset and with a size, all in
// pixels of a 1280 x 720 reference screen that is scaled to the window. A widget without
// one is stacked in its parent panel by the default layout (see UILayout).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kerbside {

class RectTransform : public Component {
 public:
  enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight, Stretch };

  Anchor anchor = Anchor::Center;
  // From the anchor, in reference pixels: x to the right, y downwards. With Stretch it is
  // the inset from the parent's edges (x on the left and right, y at the top and bottom).
  Vector2 offset{0.0f};
  // In reference pixels; 0 along an axis takes the widget's natural size there. Ignored
  // with Stretch.
  Vector2 size{0.0f};
  // A panel whose children have no rect of their own stacks them in a row instead of a column.
  bool horizontal = false;

  // Sets anchor, offset and size in one call, as content builders do.
  RectTransform& Set(Anchor a, const Vector2& at, const Vector2& extent = Vector2(0.0f));

  static const char* AnchorName(Anchor anchor);
  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
