#pragma once
// Triangle meshes of the unit shapes a MeshFilter names, for the window to draw: each is
// centred on the origin with an extent of 1 along every axis (a plane is flat at y = 0), and
// an instance's matrix scales it to the mesh's size. Triangles wind counter-clockwise seen
// from outside in a right-handed frame; normals point outwards.

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"

namespace kerbside {

struct ShapeVertex {
  Vector3 position;
  Vector3 normal;
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<uint32_t> indices;
};

class ShapeMeshes {
 public:
  static constexpr int kShapeCount = 5;

  static ShapeMesh Build(Mesh::Shape shape);
  static ShapeMesh Box();
  // Latitude-longitude sphere of diameter 1.
  static ShapeMesh Sphere(int segments = 24, int rings = 12);
  // Upright cylinder of diameter 1 and height 1, capped.
  static ShapeMesh Cylinder(int segments = 24);
  // Upright capsule of diameter 1 and height 1, its caps included.
  static ShapeMesh Capsule(int segments = 24, int rings = 6);
  static ShapeMesh Plane();
  // The scale an instance of `mesh` needs: its size, with a plane's zero height taken as 1.
  static Vector3 InstanceScale(const Mesh& mesh);
};

}  // namespace kerbside
