#pragma once
// What one frame of the 3D scene holds for the window to draw, gathered from the scene's
// components by SceneCollector: mesh instances batched by shape and kind of material
// (opaque, glowing, see-through), glows of lit lamps and lens flares, lines, world texts and
// particles. Plain data, so collecting can be measured and checked without a GPU.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/window/ShapeMeshes.h"

namespace kerbside {

enum class BatchKind { Opaque, Emissive, Transparent };

// One mesh instance as the GPU reads it: the world matrix (mesh size included), the colour
// and the matrix that turns normals.
struct DrawInstance {
  glm::mat4 model;
  glm::vec4 color;
  glm::mat3 normal;
};

struct DrawBatch {
  Mesh::Shape shape = Mesh::Shape::Box;
  BatchKind kind = BatchKind::Opaque;
  std::vector<DrawInstance> instances;
  std::vector<uint8_t> layers;  // the object's layer, per instance
};

struct Glow {
  Vector3 position;
  Color color;
  float size;  // metres across
  int layer;
};

struct LineStrip {
  std::vector<Vector3> points;  // world positions
  float startWidth, endWidth;
  Color startColor, endColor;
  int layer;
};

struct WorldText {
  glm::mat4 model;  // the object's world matrix, scaled to the text's size
  std::string text;
  Color color;
  int layer;
};

struct ParticleSprite {
  Vector3 position;
  Color color;
  float size;
  int layer;
};

// A camera as the renderer needs it.
struct CameraView {
  Vector3 eye{0.0f};
  Vector3 forward{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Color background{0.19f, 0.3f, 0.47f, 1.0f};
  int cullingMask = -1;
  // The viewport in window pixels, from the lower-left corner as OpenGL counts.
  int x = 0, y = 0, width = 1, height = 1;

  glm::mat4 View() const;
  glm::mat4 Projection() const;
};

struct SceneFrame {
  static constexpr int kKinds = 3;
  static constexpr int kBatchCount = ShapeMeshes::kShapeCount * kKinds;

  std::array<DrawBatch, kBatchCount> batches;
  std::vector<Glow> glows;
  std::vector<LineStrip> lines;
  std::vector<WorldText> texts;
  std::vector<ParticleSprite> particles;
  // Enabled cameras, lowest depth first (drawn first).
  std::vector<CameraView> cameras;

  SceneFrame();
  static int BatchIndex(Mesh::Shape shape, BatchKind kind);
  DrawBatch& Batch(Mesh::Shape shape, BatchKind kind) { return batches[BatchIndex(shape, kind)]; }
  // Empties every list and keeps their storage.
  void Clear();
  size_t InstanceCount() const;
};

}  // namespace kerbside
