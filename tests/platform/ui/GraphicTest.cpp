// Texts and images: the fill amount and when a graphic counts as shown.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Checks a bar's fill amount at and beyond its limits, then whether a label counts as shown while
// its canvas, its group and the label itself are switched in turn.
TEST(GraphicTest, AnImageFillStaysBetweenEmptyAndFull) {
  TestWorld world;
  Image& bar = world.Create("ParkingBarFill").AddComponent<Image>();
  struct Case {
    float set, expect;
  };
  // The infinite case stands last and leaves the bar at 1, the value the NaN check below expects
  // to find untouched.
  for (Case c : std::vector<Case>{{0.4f, 0.4f}, {1.3f, 1.0f}, {-0.2f, 0.0f}, {INFINITY, 1.0f}}) {
    bar.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(bar.fillAmount(), c.expect) << c.set;
  }
  bar.SetFillAmount(std::nanf(""));
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
  EXPECT_TRUE(world.LogContains("Image on 'ParkingBarFill': fill amount must be a number"));
}

// Turns off one condition at a time and restores it before the next, so each is shown to hide the
// label by itself. The label stays active throughout; its own enabled flag is just one of the
// conditions.
TEST(GraphicTest, AGraphicIsShownOnlyUnderEnabledCanvasesAndVisibleGroups) {
  TestWorld world;
  GameObject& root = world.Create("Hud");
  Canvas& canvas = root.AddComponent<Canvas>();
  GameObject& panel = world.Create("Gears", &root.transform());
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Text& label = world.Create("GearLabel", &panel.transform()).AddComponent<Text>();
  label.text = std::string("N");
  EXPECT_TRUE(label.IsShown());
  group.SetAlpha(0.0f);  // automatic gears hide the manual controls
  EXPECT_FALSE(label.IsShown());
  group.SetAlpha(1.0f);
  canvas.SetEnabled(false);
  EXPECT_FALSE(label.IsShown());
  canvas.SetEnabled(true);
  label.SetEnabled(false);
  EXPECT_FALSE(label.IsShown());
  label.SetEnabled(true);
  EXPECT_EQ(label.Inspect()["text"], "N");
  EXPECT_EQ(label.Inspect()["shown"], true);
}

}  // namespace
}  // namespace kerbside
