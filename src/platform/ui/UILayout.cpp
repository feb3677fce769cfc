/*
 * Turns a tree of boxes into window rectangles in two directions. Measure works from the leaves up
 * in reference pixels; ArrangeCanvas then goes from the root down, scaling those sizes and giving
 * each child its rectangle before descending into it. Placed boxes go to their anchors, and the
 * rest are centred over a widget or stacked in wrapping lines.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>

namespace kerbside {

using Anchor = RectTransform::Anchor;

// A 1920 x 720 window has ratios 1.5 and 1, so the scale is 1. A window without area gets 1 too.
float UILayout::Scale(float windowWidth, float windowHeight) {
  if (windowWidth <= 0.0f || windowHeight <= 0.0f) return 1.0f;
  return std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight);
}

ScreenRect UILayout::Place(Anchor anchor, const Vector2& offset, const Vector2& size, const ScreenRect& parent) {
  if (anchor == Anchor::Stretch) {
    // The offset is taken off both sides, hence twice from the size; an inset larger than the
    // parent leaves 0, never a negative size.
    return {parent.x + offset.x, parent.y + offset.y, std::max(0.0f, parent.width - 2.0f * offset.x),
            std::max(0.0f, parent.height - 2.0f * offset.y)};
  }
  // 0 = left/top edge, 0.5 = centre, 1 = right/bottom edge; the box's matching point sits there.
  float fx = 0.5f, fy = 0.5f;
  switch (anchor) {
    case Anchor::TopLeft: fx = 0.0f, fy = 0.0f; break;
    case Anchor::Top: fy = 0.0f; break;
    case Anchor::TopRight: fx = 1.0f, fy = 0.0f; break;
    case Anchor::Left: fx = 0.0f; break;
    case Anchor::Center: break;
    case Anchor::Right: fx = 1.0f; break;
    case Anchor::BottomLeft: fx = 0.0f, fy = 1.0f; break;
    case Anchor::Bottom: fy = 1.0f; break;
    case Anchor::BottomRight: fx = 1.0f, fy = 1.0f; break;
    case Anchor::Stretch: break;
  }
  // Right anchor in a parent at x 0 and 1280 wide, size 200, offset -20: 0 + 1280 - 200 - 20 =
  // 1060, so the box ends 20 pixels before the edge.
  const float x = parent.x + parent.width * fx - size.x * fx + offset.x;
  const float y = parent.y + parent.height * fy - size.y * fy + offset.y;
  return {x, y, size.x, size.y};
}

// Two 160 x 48 buttons in a column need 48 + 48 + 8 = 104 by 160, then 12 of padding on each side:
// 184 x 128. Wrapping is not foreseen here, as the window size is unknown.
Vector2 UILayout::Measure(const Node& node) {
  Vector2 stacked{0.0f};
  int count = 0;
  const bool row = node.placement && node.placement->horizontal;
  for (const Node& child : node.children) {
    // Placed children take no room in the stack and do not make the parent grow.
    if (child.placement) continue;
    const Vector2 s = Measure(child);
    // Empty boxes are left out of the count, so they add no gap. ArrangeChildren skips them by the
    // same test, and the two must agree.
    if (s.x <= 0.0f || s.y <= 0.0f) continue;
    if (row) {
      stacked.x += s.x;
      stacked.y = std::max(stacked.y, s.y);
    } else {
      stacked.x = std::max(stacked.x, s.x);
      stacked.y += s.y;
    }
    ++count;
  }
  if (count == 0) return node.natural;
  // Content laid over a widget gets neither gaps nor padding.
  if (node.overlay) return glm::max(node.natural, stacked);
  (row ? stacked.x : stacked.y) += kSpacing * static_cast<float>(count - 1);
  stacked += Vector2(2.0f * kPadding);
  return glm::max(node.natural, stacked);
}

// Each axis is chosen on its own: a wanted size of 300 x 0 keeps the measured height. Call it only
// for a child with a placement, which is read unchecked.
Vector2 UILayout::PlacedSize(const Node& child, float scale) {
  const Vector2 measured = Measure(child);
  const Vector2& wanted = child.placement->size;
  return Vector2(wanted.x > 0.0f ? wanted.x : measured.x, wanted.y > 0.0f ? wanted.y : measured.y) * scale;
}

void UILayout::ArrangeCanvas(Node& root, const ScreenRect& window) {
  root.rect = window;
  // Only the canvas's own stack uses the wider margin; deeper levels use kPadding.
  ArrangeChildren(root, Scale(window.width, window.height), kCanvasMargin);
}

void UILayout::ArrangeChildren(Node& node, float scale, float inset) {
  // The node's own rectangle must already be set, as everything below is derived from it.
  const ScreenRect& area = node.rect;
  struct Flowed {
    Node* node;
    Vector2 size;
  };
  // Points into node.children, which must not grow or shrink while these are in use.
  std::vector<Flowed> flowed;
  for (Node& child : node.children) {
    if (child.placement) {
      child.rect = Place(child.placement->anchor, child.placement->offset * scale, PlacedSize(child, scale), area);
      continue;
    }
    const Vector2 size = Measure(child) * scale;
    if (size.x <= 0.0f || size.y <= 0.0f) {
      // Still given a rectangle, so one from an earlier pass cannot linger.
      child.rect = {area.x, area.y, 0.0f, 0.0f};
      continue;
    }
    flowed.push_back({&child, size});
  }

  if (node.overlay) {
    for (Flowed& f : flowed) {
      // Cut to the widget, so a long label cannot spill over its edges.
      const Vector2 size = glm::min(f.size, Vector2(area.width, area.height));
      f.node->rect = Place(Anchor::Center, Vector2(0.0f), size, area);
    }
  } else if (!flowed.empty()) {
    // Lines of boxes: columns for a vertical stack, rows for a horizontal one. A line ends
    // when the next box would run past the content area's far edge.
    const bool row = node.placement && node.placement->horizontal;
    const float pad = inset * scale;
    const float gap = kSpacing * scale;
    const ScreenRect content{area.x + pad, area.y + pad, std::max(0.0f, area.width - 2.0f * pad),
                             std::max(0.0f, area.height - 2.0f * pad)};
    const float reach = row ? content.width : content.height;
    const float across = row ? content.height : content.width;
    struct Line {
      size_t first, count;
      float along, thickness;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < flowed.size(); ++i) {
      const float along = row ? flowed[i].size.x : flowed[i].size.y;
      // Only the thickness is cut to the content area. The length along the line stays, so an
      // oversized box can run past the far edge.
      const float thick = std::min(row ? flowed[i].size.y : flowed[i].size.x, across);
      // With a reach of 200 and boxes of 90, two take 90 + 8 + 90 = 188 and the third would need
      // 286, so it opens a new line. A box longer than the reach gets a line of its own.
      if (lines.empty() || (lines.back().count > 0 && lines.back().along + gap + along > reach)) {
        lines.push_back({i, 0, 0.0f, 0.0f});
      }
      Line& line = lines.back();
      line.along += (line.count > 0 ? gap : 0.0f) + along;
      line.thickness = std::max(line.thickness, thick);
      ++line.count;
    }
    // `flowed` is not empty here, so there is at least one line and the unsigned subtraction
    // cannot wrap.
    float total = gap * static_cast<float>(lines.size() - 1);
    for (const Line& line : lines) total += line.thickness;
    // The lines side by side, centred as a group; each line's boxes centred along it.
    float cross = (row ? content.y : content.x) + std::max(0.0f, (across - total) * 0.5f);
    for (const Line& line : lines) {
      // An overlong line starts at the content edge instead of at a negative shift, so it
      // overflows on one side only.
      float cursor = (row ? content.x : content.y) + std::max(0.0f, (reach - line.along) * 0.5f);
      for (size_t i = line.first; i < line.first + line.count; ++i) {
        Vector2 size = flowed[i].size;
        if (row) {
          size.y = std::min(size.y, across);
          flowed[i].node->rect = {cursor, cross + (line.thickness - size.y) * 0.5f, size.x, size.y};
          cursor += size.x + gap;
        } else {
          size.x = std::min(size.x, across);
          flowed[i].node->rect = {cross + (line.thickness - size.x) * 0.5f, cursor, size.x, size.y};
          cursor += size.y + gap;
        }
      }
      cross += line.thickness + gap;
    }
  }

  // Runs for placed, stacked and empty children alike, once all their rectangles are known.
  for (Node& child : node.children) ArrangeChildren(child, scale, kPadding);
}

}  // namespace kerbside
