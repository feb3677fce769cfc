/*
 * Draws lines, world text, particles and glows with two shader programs. Draw gathers lines and
 * texts into one list of world-space triangles and blends them in a single call, then draws
 * particles and glows as point sprites. The lists are refilled on each call, because ribbons turn
 * to the given camera and its culling mask decides what is left out. The constructor, the
 * destructor and Draw all need a current GL context.
 */
#include "platform/render/window/EffectsRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <stb/stb_easy_font.h>

#include "platform/render/window/SceneRenderer.h"

namespace kerbside {
namespace {

// Attribute locations here and in the sprite shader must match those set in VertexLayout.
const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kColorFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// With a perspective matrix gl_Position.w is the depth in front of the camera, so points shrink
// with distance: 0.2 m at 900 pixels per metre and 10 m away is 18 pixels. The floor of 0.1 keeps
// the division finite close to the camera.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProjection;
uniform float uPixelsPerMetre;  // at one metre's distance
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  gl_PointSize = clamp(aSize * uPixelsPerMetre / max(gl_Position.w, 0.1), 1.0, 256.0);
}
)";

// gl_PointCoord runs from 0 to 1 across the square point, so r is 0 in the middle and 1 on the
// circle's edge; the corners are discarded. An additive sprite has a small bright core: half way
// out its alpha is down to about 0.22.
const char* kSpriteFragment = R"(#version 330 core
in vec4 vColor;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float r = length(gl_PointCoord - vec2(0.5)) * 2.0;
  if (r >= 1.0) discard;
  float fall = uAdditive == 1 ? pow(1.0 - r, 2.2) : smoothstep(1.0, 0.4, r);
  fragColor = vec4(vColor.rgb, vColor.a * fall);
}
)";

glm::vec4 Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Layer 3 is drawn when the mask has bit 8 set. The & 31 keeps the shift within an int's width.
bool Drawn(int layer, int mask) { return (mask & (1 << (layer & 31))) != 0; }

// The strides of 7 and 8 floats must match ColorVertex and SpriteVertex. The buffer has to be
// bound first, because glVertexAttribPointer records the one bound at that moment in the vertex
// array.
void VertexLayout(GLuint vao, GLuint buffer, bool sprite) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sprite ? sizeof(float) * 8 : sizeof(float) * 7;
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
  if (sprite) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 7));
  }
  glBindVertexArray(0);
}

}  // namespace

EffectsRenderer::EffectsRenderer() {
  colorProgram_ = gl::Program(kColorVertex, kColorFragment, "colour");
  spriteProgram_ = gl::Program(kSpriteVertex, kSpriteFragment, "sprite");
  glGenVertexArrays(1, &colorVao_);
  glGenBuffers(1, &colorBuffer_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteBuffer_);
  // The buffers are still empty here. The layout stays valid later, as glBufferData gives the same
  // buffer new storage.
  VertexLayout(colorVao_, colorBuffer_, false);
  VertexLayout(spriteVao_, spriteBuffer_, true);
}

EffectsRenderer::~EffectsRenderer() {
  glDeleteBuffers(1, &colorBuffer_);
  glDeleteBuffers(1, &spriteBuffer_);
  glDeleteVertexArrays(1, &colorVao_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteProgram(colorProgram_);
  glDeleteProgram(spriteProgram_);
}

void EffectsRenderer::BuildLines(const SceneFrame& frame, const CameraView& camera) {
  for (const LineStrip& line : frame.lines) {
    if (!Drawn(line.layer, camera.cullingMask)) continue;
    const size_t n = line.points.size();
    // Written as i + 1 < n because n - 1 would wrap for an empty strip. Inside the loop n is at
    // least 2, so dividing by n - 1 is fine.
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vector3 a = line.points[i], b = line.points[i + 1];
      const Vector3 along = b - a;
      // Points less than 1e-5 apart give no usable direction.
      if (glm::dot(along, along) < 1e-10f) continue;
      // The ribbon turns its face to the camera.
      Vector3 side = glm::cross(along, camera.eye - (a + b) * 0.5f);
      // The cross product vanishes when the camera lies on the segment's line. World up is tried
      // next, and the x axis if the segment is vertical too, since a zero vector can't be
      // normalized.
      if (glm::dot(side, side) < 1e-10f) side = glm::cross(along, Vector3(0.0f, 1.0f, 0.0f));
      if (glm::dot(side, side) < 1e-10f) side = Vector3(1.0f, 0.0f, 0.0f);
      side = glm::normalize(side);
      const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
      const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
      // Half the width, as the corners go out to both sides: from 0.2 to 0.4, the middle of the
      // strip gets 0.15.
      const float w0 = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t0);
      const float w1 = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t1);
      const glm::vec4 c0 = Lerp(line.startColor, line.endColor, t0), c1 = Lerp(line.startColor, line.endColor, t1);
      const ColorVertex q[4] = {{a - side * w0, c0}, {a + side * w0, c0}, {b + side * w1, c1}, {b - side * w1, c1}};
      triangles_.insert(triangles_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
  }
}

void EffectsRenderer::BuildTexts(const SceneFrame& frame, const CameraView& camera) {
  // Static to keep 64 KB off the stack, so two threads must not run this at once. A quad takes 64
  // bytes, which leaves room for 1024 quads per text; stb stops when the buffer is full.
  static char quads[64 * 1024];
  for (const WorldText& text : frame.texts) {
    if (!Drawn(text.layer, camera.cullingMask)) continue;
    // stb_easy_font takes a non-const char pointer.
    std::string copy = text.text;
    const float width = static_cast<float>(stb_easy_font_width(copy.data()));
    const float height = static_cast<float>(stb_easy_font_height(copy.data()));
    // Goes into the packed vertex colour, which is not read below; the corners take text.color.
    unsigned char white[4] = {255, 255, 255, 255};
    const int count = stb_easy_font_print(0.0f, 0.0f, copy.data(), white, quads, sizeof quads);
    const glm::vec4 color(text.color.r, text.color.g, text.color.b, text.color.a);
    const float* v = reinterpret_cast<const float*>(quads);
    for (int q = 0; q < count; ++q) {
      ColorVertex corner[4];
      for (int k = 0; k < 4; ++k) {
        const float* p = v + (q * 4 + k) * 4;  // x, y, z and a packed colour, 16 bytes
        // Centred on the object, y up, in the object's xy plane.
        const glm::vec4 local(p[0] - width * 0.5f, height * 0.5f - p[1], 0.0f, 1.0f);
        corner[k] = {Vector3(text.model * local), color};
      }
      triangles_.insert(triangles_.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
    }
  }
}

void EffectsRenderer::DrawTriangles(const glm::mat4& viewProjection, RenderStats& stats) {
  if (triangles_.empty()) return;
  glUseProgram(colorProgram_);
  glUniformMatrix4fv(gl::Uniform(colorProgram_, "uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  glBindVertexArray(colorVao_);
  glBindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * sizeof(ColorVertex)), triangles_.data(),
               GL_STREAM_DRAW);
  // Ribbons and text can show either side to the camera, so back faces must be drawn.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
}

void EffectsRenderer::DrawSprites(const std::vector<SpriteVertex>& sprites, const CameraView& camera,
                                  const glm::mat4& viewProjection, bool additive, RenderStats& stats) {
  if (sprites.empty()) return;
  glUseProgram(spriteProgram_);
  glUniformMatrix4fv(gl::Uniform(spriteProgram_, "uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  // At one metre the view is 2 * tan(fov / 2) metres high, so 1080 pixels at 90 degrees make 540
  // pixels per metre.
  const float pixelsPerMetre =
      static_cast<float>(camera.height) / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  glUniform1f(gl::Uniform(spriteProgram_, "uPixelsPerMetre"), pixelsPerMetre);
  glUniform1i(gl::Uniform(spriteProgram_, "uAdditive"), additive ? 1 : 0);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // GL_ONE keeps what is behind and adds the sprite to it; the other mode covers it by the
  // sprite's alpha.
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, overlapping sprites don't cut holes in each other. The mask is set back
  // afterwards because it would also stop a later clear of the depth buffer.
  glDepthMask(GL_FALSE);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(sprites.size()));
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  glBindVertexArray(0);
}

void EffectsRenderer::Draw(const SceneFrame& frame, const CameraView& camera, const glm::mat4& viewProjection,
                           RenderStats& stats) {
  triangles_.clear();
  BuildLines(frame, camera);
  BuildTexts(frame, camera);
  DrawTriangles(viewProjection, stats);

  // Without this GL ignores the gl_PointSize written by the vertex shader.
  glEnable(GL_PROGRAM_POINT_SIZE);
  particles_.clear();
  for (const ParticleSprite& p : frame.particles) {
    if (Drawn(p.layer, camera.cullingMask)) particles_.push_back({p.position, {p.color.r, p.color.g, p.color.b, p.color.a}, p.size});
  }
  DrawSprites(particles_, camera, viewProjection, false, stats);
  // Glows follow the particles, so they brighten them and are not covered by them.
  glows_.clear();
  for (const Glow& g : frame.glows) {
    if (Drawn(g.layer, camera.cullingMask)) glows_.push_back({g.position, {g.color.r, g.color.g, g.color.b, g.color.a}, g.size});
  }
  DrawSprites(glows_, camera, viewProjection, true, stats);
  glDisable(GL_BLEND);
}

}  // namespace kerbside
