#pragma once
// Draws a SceneFrame through one camera with OpenGL 3.3: every batch in one instanced draw
// call, lit by one sun and a sky/ground ambient, with a shadow map of the sun around the
// camera's view, distance fog into the camera's background colour, glowing materials unlit,
// see-through ones blended far to near, then lines, world texts, glows and particles.

#include <array>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/window/EffectsRenderer.h"
#include "platform/render/window/Gl.h"
#include "platform/render/window/SceneFrame.h"

namespace kerbside {

struct RenderStats {
  int drawCalls = 0;
  size_t instances = 0;
};

class SceneRenderer {
 public:
  static constexpr int kShadowMapSize = 1024;
  // Metres from the shadow's centre to its edge; the centre sits ahead of the camera.
  static constexpr float kShadowReach = 45.0f;

  // Needs a current OpenGL 3.3 context.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the camera's viewport to its background and draws the frame into it.
  void Draw(const SceneFrame& frame, const CameraView& camera, RenderStats& stats);

  // Direction towards the sun.
  static Vector3 SunDirection();

 private:
  struct ShapeBuffers {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct Slice {
    const DrawBatch* batch;
    size_t first, count;  // instances in the upload buffer
  };

  void Upload(const SceneFrame& frame, const CameraView& camera);
  void BindInstances(const ShapeBuffers& shape, size_t first);
  glm::mat4 ShadowMatrix(const CameraView& camera) const;
  void ShadowPass(const glm::mat4& light, RenderStats& stats);

  std::array<ShapeBuffers, ShapeMeshes::kShapeCount> shapes_{};
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint litProgram_ = 0, depthProgram_ = 0;
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  std::vector<DrawInstance> upload_;
  std::vector<Slice> slices_;
  EffectsRenderer effects_;
};

}  // namespace kerbside
