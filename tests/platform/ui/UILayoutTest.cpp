// The layout maths of screen UI: reference scaling, anchors, the default stack and the tree
// a canvas's objects make.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UITree.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using Anchor = RectTransform::Anchor;
using Node = UILayout::Node;

// A box with only a natural size and no placement, so the layout puts it in its parent's stack.
Node Leaf(float w, float h) {
  Node n;
  n.natural = {w, h};
  return n;
}

// A box with a placement of its own, which takes it out of the stack. The final false makes its
// own children stack downwards; a size of 0 along an axis means that axis is unset.
Node Placed(Anchor anchor, Vector2 offset, Vector2 size) {
  Node n;
  n.placement = UILayout::Placement{anchor, offset, size, false};
  return n;
}

// The scale is the smaller of width / 1280 and height / 720, so the reference area fits in the
// window. For 2560 x 720 that is min(2, 1) = 1, for 640 x 720 min(0.5, 1) = 0.5. A zero width
// gives 1 and not 0, which would shrink the boxes to nothing.
TEST(UILayoutTest, ReferencePixelsScaleByTheTighterSideOfTheWindow) {
  EXPECT_FLOAT_EQ(UILayout::Scale(1280, 720), 1.0f);
  EXPECT_FLOAT_EQ(UILayout::Scale(2560, 1440), 2.0f);
  EXPECT_FLOAT_EQ(UILayout::Scale(2560, 720), 1.0f);  // wide: the height decides
  EXPECT_FLOAT_EQ(UILayout::Scale(640, 720), 0.5f);   // narrow: the width decides
  EXPECT_FLOAT_EQ(UILayout::Scale(0, 720), 1.0f);     // a window not yet sized
}

// The offset is added rightwards and downwards for the nine point anchors, so moving inwards from
// the right or bottom takes negative values. Center gives x = 100 + (400 - 40) / 2 + 10 = 290 and
// y = 50 + (200 - 20) / 2 + 5 = 145; TopRight gives x = 100 + 400 - 40 + 10 = 470. Stretch ignores
// the size and uses the offset as an inset on both sides: 400 - 2 * 10 = 380 by 200 - 2 * 5 = 190.
TEST(UILayoutTest, EachAnchorPutsTheMatchingCornerOfTheBoxThere) {
  const ScreenRect parent{100, 50, 400, 200};
  const Vector2 size(40, 20);
  const struct {
    Anchor anchor;
    ScreenRect expected;
  } cases[] = {
      {Anchor::TopLeft, {110, 55, 40, 20}},     {Anchor::Top, {290, 55, 40, 20}},
      {Anchor::TopRight, {470, 55, 40, 20}},    {Anchor::Left, {110, 145, 40, 20}},
      {Anchor::Center, {290, 145, 40, 20}},     {Anchor::Right, {470, 145, 40, 20}},
      {Anchor::BottomLeft, {110, 235, 40, 20}}, {Anchor::Bottom, {290, 235, 40, 20}},
      {Anchor::BottomRight, {470, 235, 40, 20}}, {Anchor::Stretch, {110, 55, 380, 190}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UILayout::Place(c.anchor, {10, 5}, size, parent), c.expected) << RectTransform::AnchorName(c.anchor);
  }
}

TEST(UILayoutTest, PlacedBoxesScaleWithTheWindowAndTakeNaturalSizeWhereUnset) {
  Node root;
  root.children.push_back(Placed(Anchor::BottomRight, {-24, -24}, {120, 0}));
  // The width of 120 is set and wins over the natural 50; the height of 0 is unset and becomes 60.
  root.children.back().natural = {50, 60};
  UILayout::ArrangeCanvas(root, {0, 0, 2560, 1440});
  // 120 x 60 reference pixels at scale 2, 48 pixels in from the corner.
  EXPECT_EQ(root.children[0].rect, (ScreenRect{2560 - 48 - 240, 1440 - 48 - 120, 240, 120}));
}

TEST(UILayoutTest, UnplacedBoxesStackCentredAndWrapIntoAnotherColumn) {
  Node root;
  for (int i = 0; i < 3; ++i) root.children.push_back(Leaf(100, 300));
  // At 1280 x 720 the scale is 1, so the sizes below are both reference and window pixels.
  UILayout::ArrangeCanvas(root, {0, 0, 1280, 720});
  // Two fit in the 672 pixels inside the margins; the third opens a second column.
  const ScreenRect& a = root.children[0].rect;
  const ScreenRect& b = root.children[1].rect;
  const ScreenRect& c = root.children[2].rect;
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(b.y, a.y + 300 + UILayout::kSpacing);
  EXPECT_FLOAT_EQ(c.x, a.x + 100 + UILayout::kSpacing);
  // The column pair is centred across the window, the first column down it.
  EXPECT_FLOAT_EQ(a.x + (c.x + c.width - a.x) / 2, 640.0f);
  EXPECT_FLOAT_EQ(a.y + (b.y + b.height - a.y) / 2, 360.0f);
}

TEST(UILayoutTest, PanelsGrowAroundTheirStackAndWidgetsCentreTheirLabels) {
  Node panel;
  panel.children.push_back(Leaf(200, 30));
  panel.children.push_back(Leaf(120, 40));
  panel.children.push_back(Placed(Anchor::TopLeft, {0, 0}, {500, 500}));  // placed: takes no room in the stack
  const Vector2 measured = UILayout::Measure(panel);
  // A vertical stack is as wide as its widest child, here 200, plus padding on both sides. Its
  // height is the sum of the children with one gap between the two that are stacked.
  EXPECT_FLOAT_EQ(measured.x, 200 + 2 * UILayout::kPadding);
  EXPECT_FLOAT_EQ(measured.y, 30 + 40 + UILayout::kSpacing + 2 * UILayout::kPadding);

  Node button = Leaf(160, 48);
  // An overlay lays its children over its own face instead of stacking them and growing around
  // them, which is how a label sits in the middle of a button.
  button.overlay = true;
  button.children.push_back(Leaf(60, 20));
  Node root;
  // push_back stores a copy, so the arranged rectangles are read from root's children; the local
  // button keeps its old ones.
  root.children.push_back(button);
  UILayout::ArrangeCanvas(root, {0, 0, 1280, 720});
  const ScreenRect& face = root.children[0].rect;
  const ScreenRect& label = root.children[0].children[0].rect;
  EXPECT_FLOAT_EQ(label.x + label.width / 2, face.x + face.width / 2);
  EXPECT_FLOAT_EQ(label.y + label.height / 2, face.y + face.height / 2);
}

TEST(UILayoutTest, AHorizontalPanelLaysItsChildrenInARow) {
  Node row = Placed(Anchor::Center, {0, 0}, {0, 0});
  // The placement is optional; Placed has filled it in, so it may be dereferenced here.
  row.placement->horizontal = true;
  row.children.push_back(Leaf(50, 40));
  row.children.push_back(Leaf(70, 20));
  // In a row the roles swap: widths add up with a gap between them, and the tallest child, 40,
  // sets the height.
  EXPECT_EQ(UILayout::Measure(row), Vector2(50 + 70 + UILayout::kSpacing + 2 * UILayout::kPadding, 40 + 2 * UILayout::kPadding));
  Node root;
  root.children.push_back(row);
  UILayout::ArrangeCanvas(root, {0, 0, 1280, 720});
  const auto& kids = root.children[0].children;
  EXPECT_FLOAT_EQ(kids[1].rect.x, kids[0].rect.x + 50 + UILayout::kSpacing);
  // Half heights of 10 and 20 are added to compare the middles, not the top edges.
  EXPECT_FLOAT_EQ(kids[1].rect.y + 10, kids[0].rect.y + 20);  // centred across the row
}

TEST(UITreeTest, ACanvasTreeHoldsActiveObjectsWithTheirWidgetsAndPlacements) {
  TestWorld world;
  GameObject& canvas = world.Create("Canvas");
  canvas.AddComponent<Canvas>();
  Text& title = world.Create("Title", &canvas.transform()).AddComponent<Text>();
  title.text = "Hello";
  title.fontSize = 40;
  GameObject& play = world.Create("Play", &canvas.transform());
  play.AddComponent<Button>();
  play.AddComponent<RectTransform>().Set(Anchor::Bottom, {0, -20}, {200, 0});
  world.Create("Hidden", &canvas.transform()).SetActive(false);
  GameObject& nested = world.Create("Nested", &canvas.transform());
  nested.AddComponent<Canvas>().SetEnabled(false);
  Text& small = world.Create("Small", &canvas.transform()).AddComponent<Text>();
  small.text = "tiny";
  small.fontSize = 8;

  // The text measure is passed in as a function, so the expected sizes below can be worked out
  // with the same one.
  const Node tree = UITree::Build(canvas, &UITree::ApproximateText);
  // Stops the test on a wrong count, because the lines below index into the children in the order
  // they were created: Title, Play, Small.
  ASSERT_EQ(tree.children.size(), 3u);  // the inactive object and the disabled canvas are left out
  EXPECT_EQ(tree.children[0].object, &title.gameObject());
  // A text's natural size is its measured size plus 8 across and 4 down.
  EXPECT_EQ(tree.children[0].natural, UITree::ApproximateText("Hello", 40) + Vector2(8, 4));
  EXPECT_FALSE(tree.children[0].overlay);
  ASSERT_TRUE(tree.children[1].placement.has_value());
  EXPECT_EQ(tree.children[1].placement->anchor, Anchor::Bottom);
  EXPECT_TRUE(tree.children[1].overlay);
  // A text below the readable size is measured (and drawn) at it.
  EXPECT_EQ(tree.children[2].natural, UITree::ApproximateText("tiny", UITree::kMinimumFontSize) + Vector2(8, 4));
}

}  // namespace
}  // namespace kerbside
