// The remote object's pose between the updates of its owner: shown a short delay in the
// past between the two updates around that moment, carried on for a moment past the last,
// and unmoved by late, repeated or jittered updates.

#include <gtest/gtest.h>

#include "platform/net/client/TransformInterpolator.h"

namespace kerbside {
namespace {

// An update of an object moving along x at 10 m/s, sent at sender time `t` seconds.
net::TransformRecord Moving(double t, uint16_t sequence) {
  net::TransformRecord r;
  r.viewId = 1001;
  r.sequence = sequence;
  r.timeMs = static_cast<uint32_t>(t * 1000.0 + 0.5);
  r.position = {static_cast<float>(10.0 * t), 0.0f, 0.0f};
  r.velocity = {10.0f, 0.0f, 0.0f};
  return r;
}

constexpr double kLatency = 0.03;  // sender clock to local arrival

TEST(TransformInterpolatorTest, ShowsThePoseOfAMomentJustPast) {
  TransformInterpolator sync;
  EXPECT_FALSE(sync.Sample(0.0)) << "nothing to show before the first update";
  // The sender's clock starts at 100 s, the receiver's at 0: only differences count.
  for (int i = 0; i <= 20; ++i) sync.Push(Moving(100.0 + i * 0.05, static_cast<uint16_t>(i + 1)), i * 0.05 + kLatency);
  for (double now : {0.5, 0.61, 0.777, 0.9}) {
    std::optional<NetPose> pose = sync.Sample(now);
    ASSERT_TRUE(pose);
    const double shown = 100.0 + now - kLatency - sync.delay;  // on the sender's clock
    EXPECT_NEAR(pose->position.x, 10.0 * shown, 1e-3) << now;
  }
}

TEST(TransformInterpolatorTest, CarriesOnAlongTheLastVelocityForAMomentOnly) {
  TransformInterpolator sync;
  for (int i = 0; i <= 4; ++i) sync.Push(Moving(i * 0.05, static_cast<uint16_t>(i + 1)), i * 0.05 + kLatency);
  const double last = 0.2;  // sender time of the last update, at x = 2
  // Shown 0.1 s past the last update: 1 m further on.
  EXPECT_NEAR(sync.Sample(last + kLatency + sync.delay + 0.1)->position.x, 3.0, 1e-3);
  // Long after: no further than maxExtrapolation allows.
  EXPECT_NEAR(sync.Sample(last + 10.0)->position.x, 2.0 + 10.0 * sync.maxExtrapolation, 1e-3);
}

TEST(TransformInterpolatorTest, IgnoresLateAndRepeatedUpdates) {
  TransformInterpolator sync;
  sync.Push(Moving(1.0, 10), kLatency);
  sync.Push(Moving(1.05, 11), 0.05 + kLatency);
  sync.Push(Moving(0.95, 9), 0.06 + kLatency);   // an older sequence, arrived late
  sync.Push(Moving(1.05, 11), 0.07 + kLatency);  // a repeat
  EXPECT_EQ(sync.received(), 2u);
  EXPECT_EQ(sync.ignored(), 2u);
  EXPECT_EQ(sync.size(), 2u);
}

TEST(TransformInterpolatorTest, AJitteredArrivalDoesNotShiftTheTimeline) {
  TransformInterpolator sync;
  for (int i = 0; i <= 20; ++i) {
    const double jitter = (i % 3 == 0) ? 0.04 : 0.0;  // every third update comes 40 ms late
    sync.Push(Moving(i * 0.05, static_cast<uint16_t>(i + 1)), i * 0.05 + kLatency + jitter);
  }
  const double now = 0.8;
  EXPECT_NEAR(sync.Sample(now)->position.x, 10.0 * (now - kLatency - sync.delay), 1e-3);
}

TEST(TransformInterpolatorTest, FollowsTheSequenceAcrossItsWrap) {
  TransformInterpolator sync;
  sync.Push(Moving(1.0, 65534), kLatency);
  sync.Push(Moving(1.05, 65535), 0.05 + kLatency);
  sync.Push(Moving(1.10, 0), 0.10 + kLatency);
  sync.Push(Moving(1.15, 1), 0.15 + kLatency);
  EXPECT_EQ(sync.received(), 4u);
  EXPECT_EQ(sync.ignored(), 0u);
}

}  // namespace
}  // namespace kerbside
