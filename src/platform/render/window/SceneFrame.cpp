/*
 * Supplies the camera matrices and the fixed batch table of a frame, in which every pair of shape
 * and kind has its own slot for the frame's whole life.
 */
#include "platform/render/window/SceneFrame.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace kerbside {

glm::mat4 CameraView::View() const {
  // The game's frame is left-handed (z forward); the matching view keeps +z ahead.
  return glm::lookAtLH(eye, eye + forward, up);
}

glm::mat4 CameraView::Projection() const {
  // Sizes below 1 count as 1, so the aspect ratio never divides by zero.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  // The NO variants map depth to -1..1, OpenGL's default clip range.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}


// Labels each slot once; the layout must match BatchIndex.
SceneFrame::SceneFrame() {
  for (int s = 0; s < ShapeMeshes::kShapeCount; ++s) {
    for (int k = 0; k < kKinds; ++k) {
      DrawBatch& b = batches[s * kKinds + k];
      b.shape = static_cast<Mesh::Shape>(s);
      b.kind = static_cast<BatchKind>(k);
    }
  }
}

int SceneFrame::BatchIndex(Mesh::Shape shape, BatchKind kind) {
  // Shape 2 with Transparent (2) lands at 2 * 3 + 2 = 8.
  return static_cast<int>(shape) * kKinds + static_cast<int>(kind);
}

// Batches are emptied one by one because their shape and kind labels must survive.
void SceneFrame::Clear() {
  for (DrawBatch& b : batches) {
    b.instances.clear();
    b.layers.clear();
  }
  glows.clear();
  lines.clear();
  texts.clear();
  particles.clear();
  cameras.clear();
}

size_t SceneFrame::InstanceCount() const {
  size_t n = 0;
  for (const DrawBatch& b : batches) n += b.instances.size();
  return n;
}

}  // namespace kerbside
