#pragma once
// A mesh as a simple shape with a size, enough for a window to draw a scene from: a box,
// a sphere, a cylinder, a capsule or a flat plane. Shared by every MeshFilter that uses it.

#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace kerbside {

class Mesh {
 public:
  enum class Shape { Box, Sphere, Cylinder, Capsule, Plane };

  // `size` is the shape's extent along x, y and z: a sphere of diameter d is (d, d, d), an
  // upright cylinder (d, h, d), a plane (w, 0, l). A negative or non-finite extent is
  // logged and taken as 0.
  Mesh(std::string name, Shape shape, const Vector3& size);

  static std::shared_ptr<Mesh> Box(const Vector3& size, std::string name = "Box");
  static std::shared_ptr<Mesh> Sphere(float diameter, std::string name = "Sphere");
  static std::shared_ptr<Mesh> Cylinder(float diameter, float height, std::string name = "Cylinder");
  static std::shared_ptr<Mesh> Capsule(float diameter, float height, std::string name = "Capsule");
  static std::shared_ptr<Mesh> Plane(float width, float length, std::string name = "Plane");

  const std::string& name() const { return name_; }
  Shape shape() const { return shape_; }
  const Vector3& size() const { return size_; }

  static const char* ShapeName(Shape shape);

 private:
  std::string name_;
  Shape shape_;
  Vector3 size_;
};

}  // namespace kerbside
