/*
 * Reports the held mesh's name, shape and size as JSON, or a null mesh.
 */
#include "platform/render/MeshFilter.h"

namespace kerbside {

nlohmann::json MeshFilter::Inspect() const {
  if (!mesh) return {{"mesh", nullptr}};
  const Vector3& s = mesh->size();
  return {{"mesh", mesh->name()}, {"shape", Mesh::ShapeName(mesh->shape())}, {"size", {s.x, s.y, s.z}}};
}

}  // namespace kerbside
