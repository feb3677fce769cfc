#pragma once
// The screen layout of UI widgets, as plain maths over a tree of boxes (no drawing), so a
// window backend can place what a canvas holds and tests can check it.
//
// Sizes and offsets come in pixels of the 1280 x 720 reference screen; Scale turns them into
// window pixels (the smaller of the two ratios, so the reference screen always fits). A box
// with a RectTransform placement sits at its anchor in its parent's rectangle. A box without
// one is stacked: a panel's (and the canvas's) unplaced children form a column (or a row for
// a horizontal panel) centred in it, wrapping into a further column when the next box does
// not fit; a widget's unplaced children (a button's label) are centred over the widget.

#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

class GameObject;

// A rectangle in window pixels, from its top-left corner (y grows downwards).
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool operator==(const ScreenRect&) const = default;
};

class UILayout {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  // Reference pixels of padding inside a panel and between stacked boxes.
  static constexpr float kPadding = 12.0f;
  static constexpr float kSpacing = 8.0f;
  // Reference pixels kept free at the window's edges by the canvas's own stack.
  static constexpr float kCanvasMargin = 24.0f;

  struct Placement {
    RectTransform::Anchor anchor = RectTransform::Anchor::Center;
    Vector2 offset{0.0f};
    Vector2 size{0.0f};
    bool horizontal = false;
  };

  struct Node {
    GameObject* object = nullptr;  // what the box stands for; the layout never reads it
    std::optional<Placement> placement;
    // The widget's own size in reference pixels (0 for a plain panel).
    Vector2 natural{0.0f};
    // Unplaced children go over this box (a widget's label) instead of being stacked.
    bool overlay = false;
    std::vector<Node> children;
    // Filled by Arrange: the box in window pixels.
    ScreenRect rect;
  };

  // Reference pixels to window pixels for a window of this size; 1 at 1280 x 720.
  static float Scale(float windowWidth, float windowHeight);
  // A box of `size` (window pixels) at `anchor` of `parent`, moved by `offset` (window
  // pixels, y down); Stretch fills the parent inset by the offset.
  static ScreenRect Place(RectTransform::Anchor anchor, const Vector2& offset, const Vector2& size,
                          const ScreenRect& parent);
  // The box's size in reference pixels: its natural size, grown to hold its stacked children.
  static Vector2 Measure(const Node& node);
  // Lays out a canvas: the root fills `window`, and every box below it gets its rect.
  static void ArrangeCanvas(Node& root, const ScreenRect& window);

 private:
  static void ArrangeChildren(Node& node, float scale, float inset);
  static Vector2 PlacedSize(const Node& child, float scale);
};

}  // namespace kerbside
