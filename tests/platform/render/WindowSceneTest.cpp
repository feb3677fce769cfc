// What the window draws, short of a GPU: the unit shapes, the batches gathered from a
// scene, the synthesised sounds and the mixer, and PNG output.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <stb/stb_image.h>

#include "platform/audio/AudioListener.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/window/AudioOutput.h"
#include "platform/render/window/ClipSynth.h"
#include "platform/render/window/SceneCollector.h"
#include "platform/render/window/Screenshot.h"
#include "platform/render/window/ShapeMeshes.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// These tests follow a scene on its way to the screen and speakers without needing a GPU or an
// audio device. Unit shapes are checked as raw triangles, then SceneCollector turns a world into a
// SceneFrame of batches, camera views, glows and particles. Sound is checked first as single voice
// samples and then as mixed buffers, and the last test writes a PNG and reads it back. The
// collector and the mixer both keep state between calls, so the order and number of calls matter
// in their tests.
TEST(ShapeMeshesTest, EveryShapeFitsItsUnitBoxAndWindsOutwards) {
  // The loop casts plain numbers to shapes, so the Shape values must run from 0 to kShapeCount - 1
  // without gaps.
  for (int s = 0; s < ShapeMeshes::kShapeCount; ++s) {
    const auto shape = static_cast<Mesh::Shape>(s);
    const ShapeMesh m = ShapeMeshes::Build(shape);
    ASSERT_FALSE(m.indices.empty()) << Mesh::ShapeName(shape);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex replaces both of them.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const ShapeVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f) << Mesh::ShapeName(shape);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f) << Mesh::ShapeName(shape);
    // A plane is flat, so its y extent is 0 where the other shapes span 1.
    EXPECT_NEAR(hi.y - lo.y, shape == Mesh::Shape::Plane ? 0.0f : 1.0f, 1e-4f) << Mesh::ShapeName(shape);
    // Each triangle faces the way its normals point: counter-clockwise seen from outside.
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const ShapeVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
      // The cross product of two edges points towards the side from which the corners run
      // counter-clockwise.
      const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle with two corners at a pole has almost no area, so its face direction is noise
      // and can't be judged.
      if (glm::dot(face, face) < 1e-12f) continue;  // a pole's sliver
      // The three normals are summed to stand for the whole face. A zero or negative dot product
      // means the triangle is wound inwards, or edge-on to its normals.
      if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << Mesh::ShapeName(shape);
  }
}

// Builds an object the collector will draw: a filter with a mesh of size 2 by 1 by 4 and a
// renderer with one material. The size differs on each axis, so a mixed-up scale would show.
GameObject& Shape(TestWorld& world, const std::string& name, std::shared_ptr<Material> material,
                  Mesh::Shape shape = Mesh::Shape::Box) {
  GameObject& go = world.Create(name);
  go.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(name, shape, Vector3(2, 1, 4));
  go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
  return go;
}

std::shared_ptr<Material> Paint(const Color& c) {
  auto m = std::make_shared<Material>();
  m->SetColor(c);
  return m;
}

TEST(SceneCollectorTest, InstancesBatchByShapeAndKindNotByMaterial) {
  TestWorld world;
  Shape(world, "Red", Paint(Color::Red())).transform().SetPosition({5, 0, 0});
  Shape(world, "Blue", Paint(Color::Blue()));
  Shape(world, "Ball", Paint(Color::Green()), Mesh::Shape::Sphere);
  // Alpha below 1 is what sends this box to the transparent batch.
  Shape(world, "Glass", Paint({1, 1, 1, 0.3f}));
  auto lamp = Paint(Color::Red());
  // Setting an emission colour moves the lamp out of the opaque batch, although its main colour is
  // plain red.
  lamp->SetColor(SceneCollector::kEmissionColor, {1, 0.2f, 0.1f, 1});
  Shape(world, "Lamp", lamp);
  // This object, the disabled renderer and the renderer without a mesh must add nothing to the
  // counts below.
  Shape(world, "Off", Paint(Color::Red())).SetActive(false);
  Shape(world, "Disabled", Paint(Color::Red())).GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject& bare = world.Create("NoMesh");
  bare.AddComponent<MeshRenderer>();

  SceneCollector collector;
  SceneFrame frame;
  collector.Collect(world.engine(), frame, 0.0f, 1280, 720);
  const DrawBatch& boxes = frame.Batch(Mesh::Shape::Box, BatchKind::Opaque);
  ASSERT_EQ(boxes.instances.size(), 2u);  // two materials, one batch
  EXPECT_EQ(boxes.instances[0].color, glm::vec4(1, 0, 0, 1));
  // The world matrix carries the mesh's size: the box's +x face sits 1 m out from its centre.
  EXPECT_EQ(Vector3(boxes.instances[0].model * glm::vec4(0.5f, 0, 0, 1)), Vector3(6, 0, 0));
  EXPECT_EQ(frame.Batch(Mesh::Shape::Sphere, BatchKind::Opaque).instances.size(), 1u);
  EXPECT_EQ(frame.Batch(Mesh::Shape::Box, BatchKind::Transparent).instances.size(), 1u);
  const DrawBatch& glowing = frame.Batch(Mesh::Shape::Box, BatchKind::Emissive);
  ASSERT_EQ(glowing.instances.size(), 1u);
  // An emissive instance carries its emission colour, not the main one.
  EXPECT_EQ(glowing.instances[0].color, glm::vec4(1, 0.2f, 0.1f, 1));
  ASSERT_EQ(frame.glows.size(), 1u);
  // Two opaque boxes, one ball, one glass box and one lamp make 5. The lamp's glow is kept in its
  // own list and isn't counted.
  EXPECT_EQ(frame.InstanceCount(), 5u);
}

TEST(SceneCollectorTest, CamerasComeInDepthOrderWithTheirViewportInPixels) {
  TestWorld world;
  Camera& back = world.Create("Back").AddComponent<Camera>();
  // The camera created first gets the higher depth, so creation order alone would give the wrong
  // result.
  back.depth = 1;
  back.SetRect({0.0f, 0.1f, 1.0f, 0.9f});  // a banner strip below
  Camera& front = world.Create("Front").AddComponent<Camera>();
  front.depth = -1;
  front.SetFieldOfView(40);
  world.Create("Off").AddComponent<Camera>().SetEnabled(false);
  SceneCollector collector;
  SceneFrame frame;
  collector.Collect(world.engine(), frame, 0.0f, 1000, 500);
  ASSERT_EQ(frame.cameras.size(), 2u);
  EXPECT_EQ(frame.cameras[0].fieldOfView, 40.0f);
  // In a 1000 by 500 window, y 0.1 becomes 50 pixels and height 0.9 becomes 450.
  const CameraView& strip = frame.cameras[1];
  EXPECT_EQ(strip.x, 0);
  EXPECT_EQ(strip.y, 50);
  EXPECT_EQ(strip.width, 1000);
  EXPECT_EQ(strip.height, 450);
}

TEST(SceneCollectorTest, AParticleSystemShowsParticlesWhilePlayingAndTheyDieAway) {
  TestWorld world;
  ParticleSystem& smoke = world.Create("Smoke").AddComponent<ParticleSystem>();
  smoke.emission.rateOverTime = 50;
  SceneCollector collector;
  SceneFrame frame;
  collector.Collect(world.engine(), frame, 0.1f, 100, 100);
  EXPECT_TRUE(frame.particles.empty());  // not playing yet
  smoke.Play();
  // Ten calls of 0.1 seconds at 50 a second emit about 50 particles. The bound of 20 leaves room
  // for random lifetimes and for some having died already.
  for (int i = 0; i < 10; ++i) collector.Collect(world.engine(), frame, 0.1f, 100, 100);
  EXPECT_GT(frame.particles.size(), 20u);
  smoke.Stop();
  // Stopping ends emission but doesn't clear what is in the air. Two more seconds let the
  // remaining particles run out.
  for (int i = 0; i < 20; ++i) collector.Collect(world.engine(), frame, 0.1f, 100, 100);
  EXPECT_TRUE(frame.particles.empty());
  smoke.gameObject().SetActive(false);
  // The emitter's state lives in the collector, so it takes another Collect to notice that the
  // system is gone and drop it.
  collector.Collect(world.engine(), frame, 0.1f, 100, 100);
  EXPECT_EQ(collector.emitterCount(), 0u);  // a system gone from view is forgotten
}

TEST(ClipSynthTest, ClipNamesPickTheirVoicesAndEverySampleStaysInRange) {
  const struct {
    const char* name;
    Voice voice;
  } cases[] = {{"Level music", Voice::LevelMusic},     {"Menu music", Voice::MenuMusic},
               {"Level cleared", Voice::Fanfare},      {"Audio/Vehicle/horn", Voice::Horn},
               {"Audio/Vehicle/indicator", Voice::Tick}, {"Audio/Vehicle/chatter3", Voice::Radio},
               {"Audio/Vehicle/brake", Voice::Brake},  {"something else", Voice::Chime}};
  for (const auto& c : cases) EXPECT_EQ(ClipSynth::VoiceFor(c.name), c.voice) << c.name;
  // Bump has to stay the last voice, or those added after it would go untested.
  for (int v = 0; v <= static_cast<int>(Voice::Bump); ++v) {
    float loudest = 0.0f;
    // Every seventh sample across one second is enough to find the peak, and i / 44100.0 turns the
    // sample number into seconds.
    for (int i = 0; i < 44100; i += 7) loudest = std::max(loudest, std::abs(ClipSynth::Sample(static_cast<Voice>(v), i / 44100.0)));
    EXPECT_LE(loudest, 1.0f) << v;
    EXPECT_GT(loudest, 0.01f) << v;  // every voice is heard
  }
  // The engine's pitch must rise with its revs.
  EXPECT_LT(ClipSynth::EngineFrequency(800), ClipSynth::EngineFrequency(6000));
}

// Mixes the given number of stereo frames, two floats each, and returns the highest absolute
// sample. Each call moves the mixer on by that many frames, so it is also used just to let time
// pass.
float Loudness(AudioOutput& out, int frames) {
  std::vector<float> buffer(static_cast<size_t>(frames) * 2);
  out.Mix(buffer.data(), frames);
  float peak = 0.0f;
  for (float s : buffer) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(AudioOutputTest, TheMixerPlaysWhatTheSceneSaysAndFadesWhatItDropped) {
  AudioOutput out;  // no device: mixed by hand
  EXPECT_EQ(Loudness(out, 2048), 0.0f);
  out.SetPlaying({{1, Voice::Horn, 0.0, 0.9, false, 1.0f}});
  EXPECT_GT(Loudness(out, 4096), 0.1f);
  // Dropping a sound from the list starts a short fade instead of cutting it, so the next buffer
  // may still hold some of it and its peak isn't checked.
  out.SetPlaying({});
  Loudness(out, 2048);  // the fade
  EXPECT_EQ(Loudness(out, 2048), 0.0f);
  // A clip that ran out is not heard again until played anew.
  out.SetPlaying({{2, Voice::Click, 0.0, 0.01, false, 1.0f}});
  // Even at 48000 frames a second, 4096 frames last about 0.085 seconds, well beyond this clip's
  // 0.01.
  Loudness(out, 4096);
  EXPECT_EQ(Loudness(out, 2048), 0.0f);
  // The engine tone is silent at volume 0 (the sound switch off).
  out.SetEngine(true, 3000, 1, 0.0f);
  EXPECT_EQ(Loudness(out, 2048), 0.0f);
  out.SetEngine(true, 3000, 1, 1.0f);
  EXPECT_GT(Loudness(out, 4096), 0.05f);
}

TEST(ScreenshotTest, APictureIsWrittenTopRowFirstAndBadSizesAreRefused) {
  TestWorld world;
  // Two rows as OpenGL reads them: the bottom row (red) first, then the top one (blue).
  std::vector<uint8_t> rgba = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0};
  const auto file = world.dataDir() / "shots" / "two.png";
  EXPECT_EQ(Screenshot::WritePng(file, 2, 2, rgba), "");
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the byte offsets below
  // rely on.
  uint8_t* read = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read[2], 255);       // top-left is blue
  // A row of two pixels takes 8 bytes, so index 8 is the red channel of the lower left pixel.
  EXPECT_EQ(read[8 + 0], 255);   // bottom-left is red
  EXPECT_EQ(read[3], 255);       // and opaque, whatever the window's alpha said
  stbi_image_free(read);
  // Nine pixels need 36 bytes and the buffer holds 16. A refusal comes back as a non-empty
  // message, and success as an empty one.
  EXPECT_NE(Screenshot::WritePng(file, 3, 3, rgba), "");  // fewer pixels than the size says
  EXPECT_NE(Screenshot::WritePng(file, 0, 2, rgba), "");
  EXPECT_NE(Screenshot::NameIn(world.dataDir()).filename().string().find("kerbside-"), std::string::npos);
}

}  // namespace
}  // namespace kerbside
