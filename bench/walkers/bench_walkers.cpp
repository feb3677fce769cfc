// Per-frame cost of the passenger walker: the town's pedestrians walking their looped
// paths, with and without the forward obstacle ray, in a street of static boxes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointMover.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;

// N pedestrians on twenty 8-waypoint loops around blocks of static boxes; each walker
// carries a capsule, as the town's pedestrians do. range(1) = 1 casts the obstacle ray.
void BM_Walkers(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  const bool rays = state.range(1) != 0;
  std::vector<WaypointsHolder*> paths;
  std::vector<std::vector<Vector3>> points;  // the holders take their waypoints once built
  engine.Build([&] {
    for (int b = 0; b < 20; ++b) {
      const Vector3 centre{(b % 5) * 60.0f, 0.0f, (b / 5) * 60.0f};
      GameObject& block = GameObject::Create("Block" + std::to_string(b));
      block.transform().SetPosition(centre + Vector3(0, 5, 0));
      block.AddComponent<BoxCollider>().SetSize({30, 10, 30});
      GameObject& root = GameObject::Create("Path" + std::to_string(b));
      points.emplace_back();
      for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 8.0f;
        GameObject& point = GameObject::Create("Point", &root.transform());
        points.back().push_back(centre + Vector3(std::cos(a) * 24.0f, 0.0f, std::sin(a) * 24.0f));
        point.transform().SetPosition(points.back().back());
        point.AddComponent<Waypoint>();
      }
      paths.push_back(&root.AddComponent<WaypointsHolder>());
    }
    for (int c = 0; c < count; ++c) {
      GameObject& body = GameObject::Create("Pedestrian" + std::to_string(c));
      WaypointsHolder& path = *paths[static_cast<size_t>(c % 20)];
      // Spread round the loop, a few metres apart.
      const float a = 2.0f * Mathf::PI * static_cast<float>(c / 20) / static_cast<float>((count + 19) / 20);
      const Vector3 centre = points[static_cast<size_t>(c % 20)][0] - Vector3(24.0f, 0.0f, 0.0f);
      body.transform().SetPosition(centre + Vector3(std::cos(a) * 24.0f, 0.0f, std::sin(a) * 24.0f));
      auto& capsule = body.AddComponent<CapsuleCollider>();
      capsule.SetRadius(0.3f);
      capsule.SetHeight(1.8f);
      auto& walker = body.AddComponent<WaypointMover>();
      walker.waypointsHolder = Ref<WaypointsHolder>(path);
      walker.isBus = true;  // pedestrians have no 8 s life
      walker.loopingType = WaypointMover::LoopType::Cycled;
      walker.followingType = WaypointMover::FollowType::Facing;
      walker.StartFromNearestWaypoint = true;
      walker.waypointActivationDistance = 1.5f;
      walker.movementSpeed = 2.5f;
      walker.preventCollisionDistance = rays ? 2.0f : 0.0f;
      walker.smoothCollisionPreventing = true;
    }
  });
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Walkers)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"walkers", "rays"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
