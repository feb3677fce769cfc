/*
 * Builds meshes as a shape plus its full extent along x, y and z. Each factory turns the usual
 * measures of its shape, such as a diameter and a height, into that extent and hands it to the
 * constructor. The constructor checks the result axis by axis, so a stored size is finite and not
 * negative.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"

namespace kerbside {

Mesh::Mesh(std::string name, Shape shape, const Vector3& size) : name_(std::move(name)), shape_(shape), size_(size) {
  for (int axis = 0; axis < 3; ++axis) {
    float& extent = size_[axis];
    // NaN fails isfinite, so it is zeroed along with infinities and negative values; (2, -1, 3)
    // becomes (2, 0, 3) and the mesh is still made.
    if (std::isfinite(extent) && extent >= 0.0f) continue;
    Debug::LogError(fmt::format("mesh '{}': size must be 0 or more on every axis, got {} on axis {}", name_, extent,
                                "xyz"[axis]));
    extent = 0.0f;
  }
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size, std::string name) {
  return std::make_shared<Mesh>(std::move(name), Shape::Box, size);
}

std::shared_ptr<Mesh> Mesh::Sphere(float diameter, std::string name) {
  return std::make_shared<Mesh>(std::move(name), Shape::Sphere, Vector3(diameter));
}

std::shared_ptr<Mesh> Mesh::Cylinder(float diameter, float height, std::string name) {
  return std::make_shared<Mesh>(std::move(name), Shape::Cylinder, Vector3(diameter, height, diameter));
}

std::shared_ptr<Mesh> Mesh::Capsule(float diameter, float height, std::string name) {
  return std::make_shared<Mesh>(std::move(name), Shape::Capsule, Vector3(diameter, height, diameter));
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float length, std::string name) {
  return std::make_shared<Mesh>(std::move(name), Shape::Plane, Vector3(width, 0.0f, length));
}

const char* Mesh::ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Box: return "box";
    case Shape::Sphere: return "sphere";
    case Shape::Cylinder: return "cylinder";
    case Shape::Capsule: return "capsule";
    case Shape::Plane: return "plane";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "?";
}

}  // namespace kerbside
