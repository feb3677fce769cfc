#pragma once
// Gathers what the window draws from every active object of the open scenes into a
// SceneFrame: each enabled MeshRenderer with a mesh (its material's main colour; a material
// with a non-black "_EmissionColor" glows in that colour, one whose shader is "Transparent"
// or whose colour is not opaque blends), each LineRenderer, TextMesh and enabled LensFlare,
// and the particles of every playing ParticleSystem, which the window simulates itself
// (headless runs keep only their play state).

#include <random>
#include <unordered_map>
#include <vector>

#include "platform/render/window/SceneFrame.h"

namespace kerbside {

class Camera;
class Engine;
class ParticleSystem;

class SceneCollector {
 public:
  static constexpr const char* kEmissionColor = "_EmissionColor";
  static constexpr size_t kMaxParticlesPerSystem = 400;

  // Fills `frame` from the engine's objects for a window of `width` x `height` pixels;
  // `dt` is the game time particles move on.
  void Collect(const Engine& engine, SceneFrame& frame, float dt, int width, int height);
  // A camera's view into a window of that size: its pose, lens and viewport rectangle.
  static CameraView ViewOf(const Camera& camera, int width, int height);

  size_t emitterCount() const { return emitters_.size(); }

 private:
  struct Particle {
    Vector3 position, velocity;
    float age, life;
  };
  struct Emitter {
    std::vector<Particle> particles;
    float pending = 0.0f;  // particles owed to the emission rate
    int seenFrame = 0;
  };

  void Simulate(const ParticleSystem& system, Emitter& emitter, float dt, SceneFrame& frame);

  std::unordered_map<const ParticleSystem*, Emitter> emitters_;
  int frame_ = 0;
  // Its own generator, so drawing never disturbs the game's seeded randomness.
  std::minstd_rand random_{12345};
};

}  // namespace kerbside
