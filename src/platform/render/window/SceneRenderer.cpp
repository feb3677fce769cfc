/*
 * Draws a collected frame for one camera: a sun shadow map first, then lit meshes, then effects.
 * Upload filters the instances by the camera's culling mask, packs them into one shared GPU buffer
 * and records a slice per batch; ShadowPass and Draw both replay those slices through
 * BindInstances. The slices point into the frame's batches, so the frame must stay unchanged until
 * Draw returns. Everything here, construction and destruction included, needs the OpenGL context
 * to be current.
 */
#include "platform/render/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace kerbside {
namespace {

// Instance attributes: the model matrix in 2-5, the colour in 6, the normal matrix in 7-9.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
uniform mat4 uViewProjection;
uniform mat4 uLight;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  vLight = uLight * world;
  gl_Position = uViewProjection * world;
}
)";

// Sunlit averages four shadow lookups around the point, and anything outside the map counts as
// lit. Its bias grows from 0.0015 on surfaces facing the sun to 0.0045 at grazing angles, where
// one texel spans more depth. Normals of back faces are flipped, so planes and see-through shapes
// are lit from either side. Emissive colours skip the lighting but still fade into the fog.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
uniform sampler2DShadow uShadow;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec3 uFog;
uniform float uFogDensity;
uniform int uEmissive;
uniform float uTexel;
out vec4 fragColor;

float Sunlit(vec3 n) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, uSun), 0.0));
  float lit = 0.0;
  for (int i = -1; i <= 1; i += 2)
    for (int j = -1; j <= 1; j += 2)
      lit += texture(uShadow, vec3(p.xy + vec2(i, j) * uTexel * 0.75, p.z - bias));
  return lit * 0.25;
}

void main() {
  vec3 color;
  if (uEmissive == 1) {
    color = vColor.rgb;
  } else {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = max(dot(n, uSun), 0.0);
    vec3 sky = vec3(0.46, 0.52, 0.62), ground = vec3(0.26, 0.24, 0.22);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
    float sun = facing > 0.0 ? facing * Sunlit(n) : 0.0;
    color = vColor.rgb * (ambient + vec3(1.0, 0.96, 0.88) * 0.85 * sun);
  }
  float distance = length(vWorld - uEye);
  float fog = 1.0 - exp(-pow(distance * uFogDensity, 2.0));
  fragColor = vec4(mix(color, uFog, clamp(fog, 0.0, 1.0)), vColor.a);
}
)";

// Uses the same attribute locations as the lit shader for position and model matrix, so both
// programs can share one vertex array per shape.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLight;
void main() { gl_Position = uLight * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0); }
)";

// Writes no colour; the rasterizer stores the depth by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Masking with 31 keeps the shift within an int: layer 33 tests bit 1.
bool Drawn(int layer, int mask) { return (mask & (1 << (layer & 31))) != 0; }

}  // namespace

// Points from the ground towards the sun. Lighting and ShadowMatrix both take it from here, so
// shading and shadows agree.
Vector3 SceneRenderer::SunDirection() { return glm::normalize(Vector3(-0.35f, 0.88f, -0.3f)); }

// Builds the programs, one vertex array per shape and the depth-only shadow target. Instance
// attributes are only enabled here; BindInstances sets their pointers before each draw.
SceneRenderer::SceneRenderer() {
  litProgram_ = gl::Program(kLitVertex, kLitFragment, "lit");
  depthProgram_ = gl::Program(kDepthVertex, kDepthFragment, "depth");
  glGenBuffers(1, &instanceBuffer_);
  for (int s = 0; s < ShapeMeshes::kShapeCount; ++s) {
    const ShapeMesh mesh = ShapeMeshes::Build(static_cast<Mesh::Shape>(s));
    ShapeBuffers& b = shapes_[static_cast<size_t>(s)];
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vertices);
    glGenBuffers(1, &b.indices);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ShapeVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<void*>(sizeof(Vector3)));
    // The vertex array remembers this index buffer binding, so it must be made while the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint a = 2; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      // A divisor of 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
  }

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // With comparison switched on below, linear filtering commonly blends neighbouring pass or fail
  // results, which softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Needed for sampler2DShadow: a lookup returns the result of the depth comparison, not the
  // stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has no colour attachment, so drawing and reading colour are turned off to keep
  // it complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
  for (ShapeBuffers& b : shapes_) {
    glDeleteBuffers(1, &b.vertices);
    glDeleteBuffers(1, &b.indices);
    glDeleteVertexArrays(1, &b.vao);
  }
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteProgram(litProgram_);
  glDeleteProgram(depthProgram_);
}

// Refills upload_, slices_ and the instance buffer for one camera, replacing what the previous
// camera left. A slice's first index counts instances within upload_, which has the same layout as
// the buffer.
void SceneRenderer::Upload(const SceneFrame& frame, const CameraView& camera) {
  upload_.clear();
  slices_.clear();
  const bool everything = camera.cullingMask == -1;
  for (const DrawBatch& batch : frame.batches) {
    if (batch.instances.empty()) continue;
    const size_t first = upload_.size();
    // With every layer visible, the whole batch is copied without testing each instance.
    if (everything) {
      upload_.insert(upload_.end(), batch.instances.begin(), batch.instances.end());
    } else {
      for (size_t i = 0; i < batch.instances.size(); ++i) {
        if (Drawn(batch.layers[i], camera.cullingMask)) upload_.push_back(batch.instances[i]);
      }
    }
    if (batch.kind == BatchKind::Transparent) {
      // Far to near, so nearer glass blends over what lies behind it.
      std::sort(upload_.begin() + static_cast<long>(first), upload_.end(),
                [&](const DrawInstance& a, const DrawInstance& b) {
                  // Column 3 of the model matrix is the instance's origin. Squared distances give
                  // the same order without a square root.
                  const Vector3 da = Vector3(a.model[3]) - camera.eye, db = Vector3(b.model[3]) - camera.eye;
                  return glm::dot(da, da) > glm::dot(db, db);
                });
    }
    // A batch whose instances were all masked out gets no slice, hence no empty draw call.
    if (upload_.size() > first) slices_.push_back({&batch, first, upload_.size() - first});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = upload_.size() * sizeof(DrawInstance);
  // Grows by half again to avoid reallocating at every small increase: 1000 instances reserve
  // 1500, and 100 reserve the minimum of 1024. The capacity never shrinks.
  if (upload_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max<size_t>(upload_.size() * 3 / 2, 1024);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(DrawInstance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
}

// Points the instance attributes at the slice's first element. OpenGL 3.3 has no base-instance
// draw call, so the starting position goes into the attribute offsets, and this must run before
// every instanced draw.
void SceneRenderer::BindInstances(const ShapeBuffers& shape, size_t first) {
  glBindVertexArray(shape.vao);
  // glVertexAttribPointer captures whichever array buffer is bound, so this binding has to come
  // before the calls below.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  const size_t base = first * sizeof(DrawInstance);
  // A matrix attribute takes one location per column.
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
  for (GLuint c = 0; c < 3; ++c) {
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(DrawInstance, normal) + c * sizeof(glm::vec3)));
  }
}

glm::mat4 SceneRenderer::ShadowMatrix(const CameraView& camera) const {
  // Centred ahead of the camera on the ground, snapped to whole shadow-map texels so the
  // edges of shadows do not crawl as the camera moves.
  Vector3 flat(camera.forward.x, 0.0f, camera.forward.z);
  // Looking straight up or down leaves no horizontal direction to normalize, so +z stands in.
  flat = glm::dot(flat, flat) > 1e-6f ? glm::normalize(flat) : Vector3(0.0f, 0.0f, 1.0f);
  Vector3 centre = camera.eye + flat * (kShadowReach * 0.6f);
  centre.y = 0.0f;
  const Vector3 sun = SunDirection();
  // The eye stays at the origin, making this a pure rotation. The light's axes therefore do not
  // move with the camera, which the snapping below depends on.
  glm::mat4 view = glm::lookAtLH(Vector3(0.0f), -sun, Vector3(0.0f, 1.0f, 0.0f));
  // The world width of one shadow-map texel, as the box spans the reach on both sides.
  const float texel = 2.0f * kShadowReach / static_cast<float>(kShadowMapSize);
  glm::vec4 local = view * glm::vec4(centre, 1.0f);
  // With a texel of 0.1, an x of 12.37 snaps to 12.3 and stays there until the centre crosses into
  // the next texel.
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  // The depth range extends 250 units to either side of the centre along the light, so casters
  // well outside the view can still throw shadows into it.
  const glm::mat4 projection =
      glm::orthoLH_NO(local.x - kShadowReach, local.x + kShadowReach, local.y - kShadowReach, local.y + kShadowReach,
                      local.z - 250.0f, local.z + 250.0f);
  return projection * view;
}

// Renders the depth of the opaque slices as seen from the sun. It relies on Upload having filled
// the buffer, and puts back the viewport it found but leaves the default framebuffer bound.
void SceneRenderer::ShadowPass(const glm::mat4& light, RenderStats& stats) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // glClear obeys the scissor box and the depth mask, so both must be open for the whole map to be
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  // Depth is written only while the depth test is on.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(gl::Uniform(depthProgram_, "uLight"), 1, GL_FALSE, &light[0][0]);
  // Pushes stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glDisable(GL_CULL_FACE);
  for (const Slice& s : slices_) {
    // Glowing and see-through shapes cast no shadow.
    if (s.batch->kind != BatchKind::Opaque) continue;
    const ShapeBuffers& shape = shapes_[static_cast<size_t>(s.batch->shape)];
    BindInstances(shape, s.first);
    glDrawElementsInstanced(GL_TRIANGLES, shape.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(s.count));
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Runs once per camera, in the order the frame lists them. Upload comes first because the shadow
// pass already reads its slices; objects masked out for this camera therefore cast no shadows in
// its picture either.
void SceneRenderer::Draw(const SceneFrame& frame, const CameraView& camera, RenderStats& stats) {
  Upload(frame, camera);
  stats.instances += upload_.size();
  const glm::mat4 light = ShadowMatrix(camera);
  ShadowPass(light, stats);

  glViewport(camera.x, camera.y, camera.width, camera.height);
  glScissor(camera.x, camera.y, camera.width, camera.height);
  // The viewport does not limit glClear, but the scissor does; without it, a camera covering part
  // of the window would wipe the others' pictures.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Shapes wind counter-clockwise in a right-handed frame; the left-handed view mirrors them.
  glFrontFace(GL_CW);

  const glm::mat4 viewProjection = camera.Projection() * camera.View();
  glUseProgram(litProgram_);
  glUniformMatrix4fv(gl::Uniform(litProgram_, "uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
  glUniformMatrix4fv(gl::Uniform(litProgram_, "uLight"), 1, GL_FALSE, &light[0][0]);
  const Vector3 sun = SunDirection();
  glUniform3f(gl::Uniform(litProgram_, "uSun"), sun.x, sun.y, sun.z);
  glUniform3f(gl::Uniform(litProgram_, "uEye"), camera.eye.x, camera.eye.y, camera.eye.z);
  glUniform3f(gl::Uniform(litProgram_, "uFog"), camera.background.r, camera.background.g, camera.background.b);
  // Ties the fog to the view distance: at the far plane the product is 1.6, giving 1 - exp(-2.56),
  // about 92% fog, and halfway there about 47%. The floor of 50 keeps a short far plane from
  // thickening it further.
  glUniform1f(gl::Uniform(litProgram_, "uFogDensity"), 1.6f / std::max(camera.farClip, 50.0f));
  glUniform1f(gl::Uniform(litProgram_, "uTexel"), 1.0f / static_cast<float>(kShadowMapSize));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(gl::Uniform(litProgram_, "uShadow"), 0);

  // Solid kinds go first to fill the depth buffer; see-through shapes then blend over the finished
  // colours.
  for (BatchKind kind : {BatchKind::Opaque, BatchKind::Emissive, BatchKind::Transparent}) {
    glUniform1i(gl::Uniform(litProgram_, "uEmissive"), kind == BatchKind::Emissive ? 1 : 0);
    if (kind == BatchKind::Transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // See-through surfaces are still tested against depth but do not write it, so they cannot
      // hide one another.
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
    }
    for (const Slice& s : slices_) {
      if (s.batch->kind != kind) continue;
      const ShapeBuffers& shape = shapes_[static_cast<size_t>(s.batch->shape)];
      // A plane is seen from both sides.
      if (kind != BatchKind::Transparent) {
        // Set for each slice, since the one before may have changed it.
        if (s.batch->shape == Mesh::Shape::Plane) {
          glDisable(GL_CULL_FACE);
        } else {
          glEnable(GL_CULL_FACE);
        }
      }
      BindInstances(shape, s.first);
      glDrawElementsInstanced(GL_TRIANGLES, shape.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(s.count));
      ++stats.drawCalls;
    }
  }
  // Undoes what the transparent pass, always the last, switched on or off, before the effects
  // draw.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);

  effects_.Draw(frame, camera, viewProjection, stats);
  // Turned off only after the effects, which still need the depth test and this camera's scissor
  // box.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace kerbside
