#pragma once
// The scene's non-mesh drawing: lines as camera-facing ribbons with their width and colour
// running from start to end, TextMesh texts as flat letters in the world (the built-in
// stroke font of stb_easy_font), glows of lamps and lens flares as additive sprites, and
// particles as soft points.

#include <vector>

#include "platform/render/window/Gl.h"
#include "platform/render/window/SceneFrame.h"

namespace kerbside {

struct CameraView;
struct RenderStats;

class EffectsRenderer {
 public:
  EffectsRenderer();
  ~EffectsRenderer();
  EffectsRenderer(const EffectsRenderer&) = delete;
  EffectsRenderer& operator=(const EffectsRenderer&) = delete;

  // Draws into the bound viewport after the meshes, depth-tested against them.
  void Draw(const SceneFrame& frame, const CameraView& camera, const glm::mat4& viewProjection, RenderStats& stats);

 private:
  struct ColorVertex {
    Vector3 position;
    glm::vec4 color;
  };
  struct SpriteVertex {
    Vector3 position;
    glm::vec4 color;
    float size;
  };

  void BuildLines(const SceneFrame& frame, const CameraView& camera);
  void BuildTexts(const SceneFrame& frame, const CameraView& camera);
  void DrawTriangles(const glm::mat4& viewProjection, RenderStats& stats);
  void DrawSprites(const std::vector<SpriteVertex>& sprites, const CameraView& camera, const glm::mat4& viewProjection,
                   bool additive, RenderStats& stats);

  GLuint colorProgram_ = 0, spriteProgram_ = 0;
  GLuint colorVao_ = 0, colorBuffer_ = 0, spriteVao_ = 0, spriteBuffer_ = 0;
  std::vector<ColorVertex> triangles_;
  std::vector<SpriteVertex> glows_, particles_;
};

}  // namespace kerbside
