/*
 * Walks the engine's objects once per frame and turns their visible components into plain draw
 * data. Collect empties the frame, sends each component to the matching Add function or to
 * Simulate, then sorts the cameras and converts them with ViewOf. Particle state is the exception
 * to the per-frame rebuild: it lives in emitters_ between calls, and the frame counter tells which
 * entries are still in use.
 */
#include "platform/render/window/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"

namespace kerbside {
namespace {

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

bool IsBlack(const Color& c) { return c.r <= 0.0f && c.g <= 0.0f && c.b <= 0.0f; }

// Adds one instance to the batch for its shape and material kind. The instance and its layer are
// pushed together, because the renderer reads both lists by the same index when it applies a
// culling mask.
void AddMesh(const MeshRenderer& renderer, const GameObject& go, SceneFrame& frame) {
  const MeshFilter* filter = renderer.meshFilter();
  if (!filter || !filter->mesh) return;
  const Mesh& mesh = *filter->mesh;
  // The mesh's own scale sits on the right, so it applies in mesh space before the object's
  // rotation and scale.
  const glm::mat4 model = go.transform().localToWorldMatrix() * glm::scale(glm::mat4(1.0f), ShapeMeshes::InstanceScale(mesh));
  const glm::mat3 linear(model);
  const float det = glm::determinant(linear);
  // The normal matrix below needs an inverse, which a zero or non-finite determinant would ruin.
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return;  // squashed flat: nothing to see

  BatchKind kind = BatchKind::Opaque;
  Color color = Color::White();
  if (const auto material = renderer.sharedMaterial()) {
    color = material->color();
    // Emission is tested first, so a glowing material stays out of the transparent batch whatever
    // its alpha or shader name.
    if (material->HasColor(SceneCollector::kEmissionColor) &&
        !IsBlack(material->GetColor(SceneCollector::kEmissionColor))) {
      kind = BatchKind::Emissive;
      color = material->GetColor(SceneCollector::kEmissionColor);
      color.a = 1.0f;
    } else if (material->shader == "Transparent" || color.a < 0.999f) {
      kind = BatchKind::Transparent;
    }
  }
  if (kind == BatchKind::Transparent && color.a <= 0.0f) return;

  DrawBatch& batch = frame.Batch(mesh.shape(), kind);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. The
  // shader normalizes the result, so its length does not matter.
  batch.instances.push_back({model, ToVec(color), glm::transpose(glm::inverse(linear))});
  batch.layers.push_back(static_cast<uint8_t>(go.layer()));
  if (kind == BatchKind::Emissive) {
    // The transformed (1, 1, 1) gives a rough size for the halo, which is five times as wide
    // within limits: a largest component of 0.2 gives 1 metre, 0.05 is raised to 0.6 and 2 is held
    // at 6.
    const Vector3 extent = linear * Vector3(1.0f);
    const float across = std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)});
    frame.glows.push_back({Vector3(model[3]), color, std::clamp(across * 5.0f, 0.6f, 6.0f), go.layer()});
  }
}

// Points reach the frame in world space: local ones are transformed on the copy, leaving the
// component untouched.
void AddLine(const LineRenderer& line, const GameObject& go, SceneFrame& frame) {
  if (line.positionCount() < 2) return;
  LineStrip strip{{}, line.startWidth, line.endWidth, line.startColor, line.endColor, go.layer()};
  strip.points = line.positions();
  if (!line.useWorldSpace) {
    const glm::mat4& m = go.transform().localToWorldMatrix();
    for (Vector3& p : strip.points) p = Vector3(m * glm::vec4(p, 1.0f));
  }
  // Closing the loop repeats the first point, after the transform so that both ends match exactly.
  // The early return guarantees that front() exists.
  if (line.loop) strip.points.push_back(strip.points.front());
  frame.lines.push_back(std::move(strip));
}

void AddText(const TextMesh& text, const GameObject& go, SceneFrame& frame) {
  if (text.text.empty() || text.color.a <= 0.0f) return;
  // A line of the built-in font is about 7 units tall; at character size 1 and the
  // default font size a letter stands about a metre high.
  const float size = (text.fontSize > 0 ? static_cast<float>(text.fontSize) / 13.0f : 1.0f) * text.characterSize / 7.0f;
  // Written as a negation so that NaN is dropped along with zero and negative sizes.
  if (!(size > 0.0f)) return;
  frame.texts.push_back({go.transform().localToWorldMatrix() * glm::scale(glm::mat4(1.0f), Vector3(size)), text.text,
                         text.color, go.layer()});
}

}  // namespace

CameraView SceneCollector::ViewOf(const Camera& camera, int width, int height) {
  const Transform& t = camera.gameObject().transform();
  CameraView view;
  view.eye = t.position();
  view.forward = t.forward();
  view.up = t.up();
  view.fieldOfView = camera.fieldOfView();
  view.nearClip = camera.nearClipPlane;
  // Keeps the depth range from collapsing, since the projection divides by far minus near.
  view.farClip = std::max(camera.farClipPlane, camera.nearClipPlane + 0.01f);
  view.orthographic = camera.orthographic;
  view.orthographicSize = camera.orthographicSize;
  view.background = camera.backgroundColor;
  view.cullingMask = camera.cullingMask;
  // The rect counts from the lower-left corner in screen fractions, as OpenGL does.
  const Rect& r = camera.rect();
  view.x = static_cast<int>(std::lround(r.x * static_cast<float>(width)));
  view.y = static_cast<int>(std::lround(r.y * static_cast<float>(height)));
  // At least one pixel each way, even when a thin rect rounds to nothing.
  view.width = std::max(1, static_cast<int>(std::lround(r.width * static_cast<float>(width))));
  view.height = std::max(1, static_cast<int>(std::lround(r.height * static_cast<float>(height))));
  return view;
}

// Call once per drawn frame: each call moves particles on by dt and retires emitters it did not
// meet.
void SceneCollector::Collect(const Engine& engine, SceneFrame& frame, float dt, int width, int height) {
  std::vector<const Camera*> cameras;
  frame.Clear();
  ++frame_;
  for (const auto& owned : engine.objects()) {
    const GameObject* go = owned.get();
    if (!go || !go->activeInHierarchy() || go->destroyRequested()) continue;
    for (const auto& component : go->components()) {
      const Component* c = component.get();
      if (const auto* camera = dynamic_cast<const Camera*>(c)) {
        if (camera->isActiveAndEnabled() && camera->rect().width > 0.0f && camera->rect().height > 0.0f) {
          cameras.push_back(camera);
        }
      } else if (const auto* renderer = dynamic_cast<const Renderer*>(c)) {
        if (!renderer->isActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(renderer)) {
          AddMesh(*mesh, *go, frame);
        } else if (const auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
          AddLine(*line, *go, frame);
        }
      } else if (const auto* flare = dynamic_cast<const LensFlare*>(c)) {
        if (flare->isActiveAndEnabled() && flare->brightness() > 0.0f) {
          Color color = flare->color;
          // Brightness drives opacity up to 1 and size up to 4: 0.5 gives alpha 0.5 at 0.75
          // metres, while 4 or more gives full alpha at 6 metres.
          color.a = std::min(1.0f, flare->brightness());
          frame.glows.push_back({go->transform().position(), color, 1.5f * std::min(flare->brightness(), 4.0f), go->layer()});
        }
      } else if (const auto* text = dynamic_cast<const TextMesh*>(c)) {
        AddText(*text, *go, frame);
      } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(c)) {
        if (!particles->isActiveAndEnabled()) continue;
        // Creates an empty emitter the first time a system is met. Stamping it with this frame's
        // number saves it from the sweep at the end of Collect.
        Emitter& emitter = emitters_[particles];
        emitter.seenFrame = frame_;
        Simulate(*particles, emitter, dt, frame);
      }
    }
  }
  // Stable, so cameras of equal depth keep the order in which their objects were met.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* camera : cameras) frame.cameras.push_back(ViewOf(*camera, width, height));
  // Drops emitters whose system is gone, disabled or inactive. The pointer key is never followed
  // here, so it may already dangle; a system that is switched on again starts with no particles.
  std::erase_if(emitters_, [this](const auto& entry) { return entry.second.seenFrame != frame_; });
}

// Emits, moves, expires and then draws, in that order. Only emission depends on isPlaying, so
// particles already in the air finish their lives after a system stops.
void SceneCollector::Simulate(const ParticleSystem& system, Emitter& emitter, float dt, SceneFrame& frame) {
  const GameObject& go = system.gameObject();
  const float step = std::max(0.0f, dt * system.simulationSpeed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  if (system.isPlaying() && system.emission.enabled && system.emission.rateOverTime > 0.0f) {
    // Fractions carry over between frames: at 10 per second and steps of 0.016 s, 0.16 is owed
    // each time, so the seventh step reaches 1.12, emits one and keeps 0.12.
    emitter.pending += system.emission.rateOverTime * step;
    const Vector3 origin = go.transform().position();
    const Vector3 up = go.transform().up();
    while (emitter.pending >= 1.0f) {
      emitter.pending -= 1.0f;
      // A full system still pays off its debt, so no burst follows when room appears.
      if (emitter.particles.size() >= kMaxParticlesPerSystem) continue;
      const Vector3 spread(unit(random_), unit(random_), unit(random_));
      // Life falls between 0.6 and 1.4 seconds, never zero, which the division by life below
      // relies on.
      emitter.particles.push_back({origin, up * 2.5f + spread * 0.8f, 0.0f, 1.0f + 0.4f * unit(random_)});
    }
  }
  const float move = system.isPaused() ? 0.0f : step;
  for (Particle& p : emitter.particles) {
    p.age += move;
    p.velocity.y -= 1.5f * move;
    p.position += p.velocity * move;
  }
  // Expiry comes before drawing, so t stays below 1 and alpha cannot turn negative.
  std::erase_if(emitter.particles, [](const Particle& p) { return p.age >= p.life; });
  for (const Particle& p : emitter.particles) {
    // Over its life a particle fades from alpha 0.8 towards 0 while growing from 0.25 to 0.75.
    const float t = p.age / p.life;
    frame.particles.push_back({p.position, {0.9f, 0.9f, 0.88f, 0.8f * (1.0f - t)}, 0.25f + 0.5f * t, go.layer()});
  }
}

}  // namespace kerbside
