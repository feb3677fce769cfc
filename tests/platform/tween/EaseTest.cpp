// The easing curves: their ends, their known midpoints, symmetry and monotony.

#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/Ease.h"

namespace kerbside {
namespace {

// The tests that loop over the curves cover just what is listed here, so a new curve has to be
// added to be checked.
const std::vector<Ease> kAll = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,     Ease::InOutSine,  Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,    Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,  Ease::OutQuint,    Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,
    Ease::InOutBack, Ease::InElastic, Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// These curves leave the range 0 to 1 on their way, as InBack does at half time with about -0.088,
// so the range and monotony checks skip them.
bool Overshoots(Ease e) {
  return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
         e == Ease::OutElastic || e == Ease::InOutElastic;
}

// Bouncing curves turn back but stay within 0 to 1, so they are excused from the monotony check
// alone.
bool Bounces(Ease e) { return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce; }

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  for (Ease e : kAll) {
    SCOPED_TRACE(EaseName(e));
    // The ends are compared exactly, since a finished animation must rest on its end value. Times
    // outside 0 to 1 are clamped first.
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    // Guards against a jump next to either end. The tolerance has to allow for steep curves: a
    // circular ease-in, 1 - sqrt(1 - t * t), is still about 0.045 short of 1 at t = 0.999.
    EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, 0.05f);
    EXPECT_NEAR(EaseValue(e, 0.001f), 0.0f, 0.05f);
  }
}

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The in-out entries check both halves: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at
  // 0.75 it is the mirror image, 1 - 0.125 = 0.875.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.5f, 0.5f},   {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InSine, 0.5f, 0.29289f},
      {Ease::OutSine, 0.5f, 0.70711f},   {Ease::InQuart, 0.5f, 0.0625f},  {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << "t = " << c.t;
  }
}

TEST(EaseTest, InOutCurvesAreSymmetricAndOnlyBackElasticAndBounceTurnBack) {
  for (Ease e : kAll) {
    SCOPED_TRACE(EaseName(e));
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i) {
      const float t = i / 100.0f;
      const float v = EaseValue(e, t);
      if (!Overshoots(e)) {
        if (!Bounces(e)) {
          EXPECT_GE(v, previous - 1e-5f) << "t = " << t;
        }
        EXPECT_GE(v, -1e-5f);
        EXPECT_LE(v, 1.0f + 1e-5f);
      }
      previous = v;
    }
  }
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                 Ease::InOutCirc, Ease::InOutExpo, Ease::InOutBack}) {
    SCOPED_TRACE(EaseName(e));
    // Symmetry about the middle means that the values at t and 1 - t add up to 1: InOutQuad gives
    // 0.02 at 0.1 and 0.98 at 0.9.
    for (float t : {0.1f, 0.2f, 0.35f, 0.45f}) EXPECT_NEAR(EaseValue(e, t) + EaseValue(e, 1.0f - t), 1.0f, 2e-3f);
  }
}

}  // namespace
}  // namespace kerbside
