// Line renderers, particle systems, cameras, lens flares, 3D text and mesh shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// These tests check the state that drawable components keep for a window to draw, with no window
// open. Each test builds its own world, adds components to objects, sets values and reads them
// back. Bad input is either refused, leaving the old value in place, or brought into range, and
// several refusals are also looked for in the log. The particle tests step the world as well,
// since playback advances with game time.
TEST(LineRendererTest, PointsOutsideTheLineAreRefusedAndChangeNothing) {
  TestWorld world;
  LineRenderer& route = world.Create("Route").AddComponent<LineRenderer>();
  route.SetPositionCount(2);
  route.SetPosition(0, {1, 0, 2});
  route.SetPosition(1, {4, 0, 6});
  // With two points the valid indices are 0 and 1, so 2 is the first one refused.
  route.SetPosition(2, {9, 9, 9});
  route.SetPositionCount(-1);
  EXPECT_EQ(route.positionCount(), 2);
  EXPECT_EQ(route.GetPosition(1), Vector3(4, 0, 6));
  // Reading outside the line gives the zero vector, the same value as a point that was added but
  // never set.
  EXPECT_EQ(route.GetPosition(5), Vector3(0.0f));
  EXPECT_TRUE(world.LogContains("LineRenderer on 'Route': no point 2 among 2"));
  EXPECT_TRUE(world.LogContains("position count must not be negative, got -1"));
  route.SetPositionCount(3);
  EXPECT_EQ(route.GetPosition(2), Vector3(0.0f));
  EXPECT_EQ(route.Inspect()["positions"].size(), 3u);
}

TEST(ParticleSystemTest, ANonLoopingSystemPlaysForItsDurationInGameTime) {
  TestWorld world;
  ParticleSystem& jet = world.Create("FillingVFX").AddComponent<ParticleSystem>();
  jet.loop = false;
  jet.duration = 1.0f;
  EXPECT_TRUE(jet.isStopped());
  jet.Play();
  world.StepSeconds(0.5f);
  // At time scale 0 these two seconds add nothing to the play time, which stays at 0.5 of the 1.0
  // duration. The scale is global state, so it has to go back to 1 for the rest of the test.
  Time::timeScale = 0.0f;
  world.StepSeconds(2.0f);
  EXPECT_TRUE(jet.isPlaying());
  Time::timeScale = 1.0f;
  // 0.5 + 0.6 = 1.1 seconds of game time passes the duration of 1.0, so the system ends by itself.
  world.StepSeconds(0.6f);
  EXPECT_FALSE(jet.isPlaying());
  jet.loop = true;
  jet.Play();
  // Two and a half durations go by, and a looping system is still playing.
  world.StepSeconds(2.5f);
  EXPECT_TRUE(jet.isPlaying());
  jet.Pause();
  EXPECT_TRUE(jet.isPaused());
  EXPECT_FALSE(jet.isPlaying());
  jet.Play();  // resumes
  EXPECT_TRUE(jet.isPlaying());
  jet.Stop();
  EXPECT_TRUE(jet.isStopped());
  // Stop also rewinds, whereas Pause allowed play to resume.
  EXPECT_FLOAT_EQ(jet.time(), 0.0f);
}

TEST(ParticleSystemTest, PlayAndStopReachTheSystemsBelow) {
  TestWorld world;
  GameObject& root = world.Create("Explosion");
  ParticleSystem& fire = root.AddComponent<ParticleSystem>();
  ParticleSystem& smoke = world.Create("Smoke", &root.transform()).AddComponent<ParticleSystem>();
  GameObject& sparks = world.Create("Sparks", &root.transform());
  ParticleSystem& spark = sparks.AddComponent<ParticleSystem>();
  // The child is switched off before Play, so the call made on the root passes it over.
  sparks.SetActive(false);
  fire.Play();
  EXPECT_TRUE(fire.isPlaying());
  EXPECT_TRUE(smoke.isPlaying());
  EXPECT_FALSE(spark.isPlaying());  // switched off: not part of it
  fire.Stop();
  EXPECT_FALSE(smoke.isPlaying());
}

TEST(CameraTest, TheViewportStaysOnScreenAndTheMainCameraIsTheTaggedEnabledOne) {
  TestWorld world;
  GameObject& go = world.Create("Main Camera");
  go.SetTag("MainCamera");
  Camera& main = go.AddComponent<Camera>();
  Camera& other = world.Create("Detect").AddComponent<Camera>();
  main.SetRect({0.0f, 0.1f, 1.0f, 0.9f});  // shrunk for a banner
  EXPECT_EQ(main.rect(), (Rect{0.0f, 0.1f, 1.0f, 0.9f}));
  // The rectangle is cut to the unit square: x -0.5 becomes 0 and width 2 becomes 1, while height
  // 0.8 from y 0.5 would reach 1.3 and is cut to 0.5.
  main.SetRect({-0.5f, 0.5f, 2.0f, 0.8f});
  EXPECT_EQ(main.rect(), (Rect{0.0f, 0.5f, 1.0f, 0.5f}));
  // One NaN refuses the whole rectangle, so the previous one stays.
  main.SetRect({std::nanf(""), 0, 1, 1});
  EXPECT_EQ(main.rect(), (Rect{0.0f, 0.5f, 1.0f, 0.5f}));
  main.SetFieldOfView(500.0f);
  EXPECT_FLOAT_EQ(main.fieldOfView(), 179.0f);
  EXPECT_EQ(Camera::main(), &main);
  // A disabled camera is skipped even with the tag, and the enabled one without the tag doesn't
  // take its place.
  main.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), &other);
}

TEST(RenderComponentTest, FlaresTextAndMeshesKeepWhatAWindowDraws) {
  TestWorld world;
  GameObject& lamp = world.Create("BrakeLightLeft");
  LensFlare& flare = lamp.AddComponent<LensFlare>();
  flare.SetBrightness(-3.0f);
  EXPECT_FLOAT_EQ(flare.brightness(), 0.0f);
  flare.SetBrightness(5.0f);
  EXPECT_FLOAT_EQ(flare.brightness(), 5.0f);

  TextMesh& plate = world.Create("Plate").AddComponent<TextMesh>();
  plate.text = "KRB 204";
  EXPECT_EQ(plate.Inspect()["text"], "KRB 204");

  GameObject& cone = world.Create("Cone");
  cone.AddComponent<MeshFilter>().mesh = Mesh::Cylinder(0.4f, 0.7f, "Cone");
  MeshRenderer& r = cone.AddComponent<MeshRenderer>();
  ASSERT_TRUE(r.meshFilter());
  // The first argument is the full width across x and z, not a radius, and the second is the
  // height.
  EXPECT_EQ(r.meshFilter()->mesh->size(), Vector3(0.4f, 0.7f, 0.4f));
  EXPECT_EQ(r.Inspect()["mesh"], "Cone");
  // A negative or NaN size becomes 0 on its own axis only, so the good x of 1 survives.
  Mesh bad("Bad", Mesh::Shape::Box, {1.0f, -2.0f, NAN});
  EXPECT_EQ(bad.size(), Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(world.LogContains("mesh 'Bad': size must be 0 or more on every axis, got -2 on axis y"));
}

}  // namespace
}  // namespace kerbside
