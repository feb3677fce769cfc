// Costs of the physics world: a masked ray through 1,000 static boxes and 500 kinematic
// boxes, ours against Bullet's own rayTest on the same world, and one whole physics step
// with 500 kinematic movers and a driving raycast vehicle.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {
namespace {

constexpr int kStaticLayer = 8;
constexpr int kMoverLayer = 9;
constexpr int kRays = 1024;
constexpr float kRayLength = 50.0f;

// Slides its object back and forth along x, as a path mover moves a traffic car.
struct Mover : Behaviour {
  Vector3 home{0.0f};
  float phase = 0.0f;
  void FixedUpdate() override {
    transform().SetPosition(home + Vector3(2.0f * std::sin(static_cast<float>(Time::fixedTime) + phase), 0.0f, 0.0f));
  }
};

// Ground, 1,000 static 4 m boxes ("buildings", 40 by 25, 10 m apart) and 500 kinematic
// 1 m boxes in the streets between them, each with a Mover. With `spheres` the buildings are
// 4 m balls instead, which both ray paths answer with Bullet's convex cast.
void BuildTown(bool spheres = false) {
  Layers::SetName(kStaticLayer, "Buildings");
  Layers::SetName(kMoverLayer, "Traffic");
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vector3(1200.0f, 1.0f, 1200.0f));
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 25; ++j) {
      GameObject& b = GameObject::Create("Building");
      b.SetLayer(kStaticLayer);
      b.transform().SetPosition(Vector3(i * 10.0f, 2.0f, j * 10.0f));
      if (spheres) {
        b.AddComponent<SphereCollider>().SetRadius(2.0f);
      } else {
        b.AddComponent<BoxCollider>().SetSize(Vector3(4.0f));
      }
    }
  }
  for (int k = 0; k < 500; ++k) {
    GameObject& car = GameObject::Create("Traffic");
    car.SetLayer(kMoverLayer);
    const Vector3 home((k % 40) * 10.0f + 5.0f, 1.0f, (k / 40) * 20.0f + 5.0f);
    car.transform().SetPosition(home);
    car.AddComponent<Rigidbody>().SetKinematic(true);
    car.AddComponent<BoxCollider>();
    auto& mover = car.AddComponent<Mover>();
    mover.home = home;
    mover.phase = k * 0.37f;
  }
}

struct Ray {
  Vector3 origin, direction;
};

// Level rays at building height from random places in the town, in random directions.
std::vector<Ray> MakeRays() {
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    const float angle = Random::Float(0.0f, 2.0f * Mathf::PI);
    rays.push_back({Vector3(Random::Float(0.0f, 390.0f), Random::Float(0.5f, 3.5f), Random::Float(0.0f, 240.0f)),
                    Vector3(std::cos(angle), 0.0f, std::sin(angle))});
  }
  return rays;
}

// Rays on which our answer and Bullet's differ (hit or not, or by more than 1 mm). Ours
// answers boxes with an exact slab test; Bullet's general convex cast stops a little early,
// most on rays that graze a box's edge.
int Disagreements(const std::vector<Ray>& rays, LayerMask mask) {
  btDiscreteDynamicsWorld& world = PhysicsWorld::Get().bulletWorld();
  int differ = 0;
  for (const Ray& r : rays) {
    RaycastHit hit;
    const bool ours = Physics::Raycast(r.origin, r.direction, hit, kRayLength, mask);
    const btVector3 from = ToBullet(r.origin), to = ToBullet(r.origin + r.direction * kRayLength);
    btCollisionWorld::ClosestRayResultCallback raw(from, to);
    raw.m_collisionFilterMask = static_cast<int>(mask.value);
    world.rayTest(from, to, raw);
    const bool apart = ours && std::abs(hit.distance - raw.m_closestHitFraction * kRayLength) > 1e-3f;
    if (ours != raw.hasHit() || apart) ++differ;
  }
  return differ;
}

void BM_RaycastKerbside(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  BuildTown(state.range(0) == 1);
  for (int i = 0; i < 300; ++i) engine.Step(Time::fixedDeltaTime);  // the broadphase settles its trees
  const std::vector<Ray> rays = MakeRays();
  const LayerMask mask = LayerMask::Of(kStaticLayer);
  state.counters["disagree"] = static_cast<double>(Disagreements(rays, mask));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    RaycastHit hit;
    hits += Physics::Raycast(r.origin, r.direction, hit, kRayLength, mask);
    benchmark::DoNotOptimize(hit.distance);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
// Arg 0: box buildings (the town as given); 1: sphere buildings (the same narrow phase).
BENCHMARK(BM_RaycastKerbside)->Arg(0)->Arg(1);

// A ray right after objects moved, as a game casts between its movers' updates: each
// iteration moves `range(0)` of the 500 traffic boxes (a different few each time) and then
// casts one ray. The figure is the move and the ray together.
void BM_RaycastBetweenMoves(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  BuildTown();
  for (int i = 0; i < 300; ++i) engine.Step(Time::fixedDeltaTime);  // the broadphase settles its trees
  const std::vector<Ray> rays = MakeRays();
  std::vector<Mover*> movers;
  for (Mover* m : FindObjectsOfType<Mover>()) movers.push_back(m);
  const LayerMask mask = LayerMask::Of(kStaticLayer);
  const int perRay = static_cast<int>(state.range(0));
  size_t i = 0, next = 0;
  float shift = 0.0f;
  for (auto _ : state) {
    shift = shift > 1.0f ? 0.0f : shift + 0.01f;
    for (int k = 0; k < perRay; ++k) {
      Mover& m = *movers[next++ % movers.size()];
      m.transform().SetPosition(m.home + Vector3(shift, 0.0f, 0.0f));
    }
    const Ray& r = rays[i++ % rays.size()];
    RaycastHit hit;
    benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.direction, hit, kRayLength, mask));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastBetweenMoves)->Arg(1)->Arg(10);

void BM_RaycastBulletRaw(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  BuildTown(state.range(0) == 1);
  for (int i = 0; i < 300; ++i) engine.Step(Time::fixedDeltaTime);  // the broadphase settles its trees
  const std::vector<Ray> rays = MakeRays();
  btDiscreteDynamicsWorld& world = PhysicsWorld::Get().bulletWorld();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ % rays.size()];
    const btVector3 from = ToBullet(r.origin);
    const btVector3 to = ToBullet(r.origin + r.direction * kRayLength);
    // The world keeps each object's layer bit as its broadphase group.
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_collisionFilterMask = static_cast<int>(1u << kStaticLayer);
    world.rayTest(from, to, callback);
    hits += callback.hasHit();
    benchmark::DoNotOptimize(callback.m_hitPointWorld);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastBulletRaw)->Arg(0)->Arg(1);

// A 1200 kg car with four wheels, circling on the open ground west of the town.
VehicleController& BuildCar() {
  GameObject* root = nullptr;
  VehicleController* controller = nullptr;
  Engine::Current().Build([&] {
    root = &GameObject::Create("Car");
    root->transform().SetPosition(Vector3(-150.0f, 0.0f, 0.0f));
    root->AddComponent<Rigidbody>().SetMass(1200.0f);
    GameObject& body = GameObject::Create("Body", &root->transform());
    body.transform().SetLocalPosition(Vector3(0.0f, 0.85f, 0.0f));
    body.AddComponent<BoxCollider>().SetSize(Vector3(1.8f, 0.8f, 4.2f));
    controller = &root->AddComponent<VehicleController>();
    for (Vector3 at : {Vector3(-0.8f, 0.35f, 1.35f), Vector3(0.8f, 0.35f, 1.35f), Vector3(-0.8f, 0.35f, -1.35f),
                       Vector3(0.8f, 0.35f, -1.35f)}) {
      GameObject& wheel = GameObject::Create("Wheel", &root->transform());
      wheel.transform().SetLocalPosition(at);
      VehicleWheel w;
      w.model = &wheel.transform();
      w.axle = at.z > 0.0f ? WheelAxle::Front : WheelAxle::Rear;
      controller->wheels.push_back(w);
    }
  });
  controller->input().throttle = 0.4f;
  controller->input().steer = 0.5f;
  return *controller;
}

// One frame of exactly one fixed step: the movers' FixedUpdate, the vehicle's FixedUpdate
// and the physics step with its contact scan, then the rest of the (empty) frame.
void BM_PhysicsStep500KinematicAndVehicle(benchmark::State& state) {
  Debug::SetSink(nullptr);
  Engine engine;
  Engine::Current().Build([] { BuildTown(); });
  VehicleController& car = BuildCar();
  for (int i = 0; i < 100; ++i) engine.Step(Time::fixedDeltaTime);  // settle and get going
  PhysicsWorld& world = PhysicsWorld::Get();
  const int before = world.stepCount();
  for (auto _ : state) engine.Step(Time::fixedDeltaTime);
  if (world.stepCount() - before != static_cast<int>(state.iterations())) state.SkipWithError("not one step per frame");
  state.counters["car_kmh"] = car.speed();
  state.counters["pairs"] = static_cast<double>(world.contacts().pairCount());
}
BENCHMARK(BM_PhysicsStep500KinematicAndVehicle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
