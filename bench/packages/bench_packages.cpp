// Per-frame costs of the motion packages: waypoint path movers, spline followers and tweens.
// Each benchmark times whole engine frames (items = movers, followers or tweens) and counts
// the heap allocations made inside the timed frames, which should be none.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/paths/PathMover.h"
#include "platform/splines/SplineFollower.h"
#include "platform/tween/Tweens.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation made through new.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

// Times frames of `engine` and reports the allocations per frame.
void TimeFrames(benchmark::State& state, Engine& engine, int items) {
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);  // starts, first arrivals, vectors at size
  const long before = allocations.load();
  for (auto _ : state) engine.Step(kFrame);
  const long made = allocations.load() - before;
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

std::vector<Vector3> Circle(int points, float radius, const Vector3& centre) {
  std::vector<Vector3> out;
  for (int i = 0; i < points; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(centre + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
  }
  return out;
}

// N waypoint cars under a "Cars" parent on ten looping 100-waypoint paths; at its last
// waypoint each car moves back onto waypoint 1 as path chaining does, so none ever ends.
void BM_PathMovers(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<WaypointPath*> paths;
  for (int p = 0; p < 10; ++p) {
    auto& path = GameObject::Create("Path" + std::to_string(p)).AddComponent<WaypointPath>();
    for (const Vector3& point : Circle(100, 200.0f, {p * 500.0f, 0.0f, 0.0f})) path.CreateWaypoint("Waypoint", point);
    paths.push_back(&path);
  }
  Transform& cars = GameObject::Create("Cars").transform();
  for (int c = 0; c < count; ++c) {
    GameObject& car = GameObject::Create("Car" + std::to_string(c), &cars);
    auto& mover = car.AddComponent<PathMover>();
    mover.pathContainer = *paths[static_cast<size_t>(c % 10)];
    mover.speed = 15.0f + static_cast<float>(c % 10);
    mover.startPoint = (c * 7) % 96;
    mover.GetEvent(99)->AddListener([&mover] {
      mover.startPoint = 1;
      mover.moveToPath = true;
      mover.StartMove();
    });
    mover.StartMove();
  }
  TimeFrames(state, engine, count);
}
BENCHMARK(BM_PathMovers)->Arg(1000)->Unit(benchmark::kMicrosecond);

// N spline cars on ten closed 40-point splines with two junction nodes each, in both
// directions on two lanes, with a junction listener subscribed.
void BM_SplineFollowers(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  std::vector<SplinePath*> splines;
  for (int s = 0; s < 10; ++s) {
    GameObject& road = GameObject::Create("Spline" + std::to_string(s));
    auto& spline = road.AddComponent<SplinePath>();
    spline.SetPoints(Circle(40, 150.0f, {s * 400.0f, 0.0f, 0.0f}));
    spline.SetClosed(true);
    for (int n = 0; n < 2; ++n) {
      GameObject::Create("Node" + std::to_string(s) + "_" + std::to_string(n))
          .AddComponent<SplineNode>()
          .AddConnection(spline, 10 + 20 * n);
    }
    splines.push_back(&spline);
  }
  long passes = 0;
  std::vector<Subscription> subs;
  for (int c = 0; c < count; ++c) {
    GameObject& car = GameObject::Create("Car" + std::to_string(c));
    auto& follower = car.AddComponent<SplineFollower>();
    follower.SetSpline(splines[static_cast<size_t>(c % 10)]);
    const bool back = c % 2 == 1;
    follower.SetDirection(back ? SplineDirection::Backward : SplineDirection::Forward);
    const float lane = (c / 2) % 2 == 0 ? 2.5f : 7.0f;
    follower.motion.offset = {back ? -lane : lane, 0.0f};
    follower.startPosition = static_cast<double>(c / 10) / (count / 10.0);
    follower.SetFollowSpeed(10.0f + static_cast<float>(c % 7));
    subs.push_back(follower.onNode.Subscribe(
        [&passes](std::span<const SplineNode::Passed> p) { passes += static_cast<long>(p.size()); }));
  }
  TimeFrames(state, engine, count);
  state.counters["node_passes"] = static_cast<double>(passes);
}
BENCHMARK(BM_SplineFollowers)->Arg(1000)->Unit(benchmark::kMicrosecond);

// N endless yoyo scale tweens (pulsing buttons and markers).
void BM_Tweens(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Transform& t = GameObject::Create("Button" + std::to_string(i)).transform();
    Tweens::Scale(t, 1.0f, 1.0f).From(Vector3(0.75f)).SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);
  }
  TimeFrames(state, engine, count);
}
BENCHMARK(BM_Tweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
