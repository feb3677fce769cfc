/*
 * Builds the vertices and triangle indices of five unit shapes in memory. Box and Plane are put
 * together from Quad; Sphere, Cylinder and Capsule describe a profile of rings that Lathe spins
 * about the y axis, with Disc closing the cylinder's ends. The helpers append to a mesh and offset
 * their indices by the vertices already there, so several can add to the same mesh in turn.
 */
#include "platform/render/window/ShapeMeshes.h"

#include <cmath>

namespace kerbside {
namespace {

constexpr float kPi = 3.14159265358979f;

// The corners must run counter-clockwise around n, since both triangles keep that order. The
// second face of a box starts at base 4 and gets the indices 4, 5, 6 and 4, 6, 7.
void Quad(ShapeMesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Vector3& p : {a, b, c, d}) m.vertices.push_back({p, n});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y from a profile of (radius, height, normal-y) rings, bottom
// to top; `flat` rings repeat the vertices so the ring gets its own sharp normal.
struct Ring {
  // nr and ny are the outward and upward parts of the normal. Lathe normalizes them, so their
  // length is free, but they must not both be zero.
  float radius, y, nr, ny;
};

void Lathe(ShapeMesh& m, const std::vector<Ring>& rings, int segments) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (const Ring& r : rings) {
    // The seam at angle zero gets a vertex at both ends, so b can be a + 1 without wrapping round:
    // 24 segments make 25 vertices a ring.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float cx = std::cos(a), cz = std::sin(a);
      m.vertices.push_back({{r.radius * cx, r.y, r.radius * cz}, glm::normalize(Vector3(r.nr * cx, r.ny, r.nr * cz))});
    }
  }
  const auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
      // Counter-clockwise from outside: lower a, upper c, upper d, lower b.
      m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
  }
}

void Disc(ShapeMesh& m, float y, float radius, bool up, int segments) {
  const auto centre = static_cast<uint32_t>(m.vertices.size());
  const Vector3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  m.vertices.push_back({{0.0f, y, 0.0f}, n});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    const uint32_t a = centre + 1 + s, b = a + 1;
    // Angles grow from +x towards +z, which is clockwise seen from above, so the upper face needs
    // b before a.
    if (up) {
      m.indices.insert(m.indices.end(), {centre, b, a});
    } else {
      m.indices.insert(m.indices.end(), {centre, a, b});
    }
  }
}

}  // namespace

ShapeMesh ShapeMeshes::Build(Mesh::Shape shape) {
  switch (shape) {
    case Mesh::Shape::Box: return Box();
    case Mesh::Shape::Sphere: return Sphere();
    case Mesh::Shape::Cylinder: return Cylinder();
    case Mesh::Shape::Capsule: return Capsule();
    case Mesh::Shape::Plane: return Plane();
  }
  return Box();
}

ShapeMesh ShapeMeshes::Box() {
  ShapeMesh m;
  const float h = 0.5f;
  // Each face: four corners counter-clockwise seen from outside.
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

ShapeMesh ShapeMeshes::Sphere(int segments, int rings) {
  ShapeMesh m;
  std::vector<Ring> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Lathe(m, profile, segments);
  return m;
}

// The wall and the discs meet at the rims but share no vertices there: the wall's normals are
// level and the caps' vertical, which keeps the edge sharp.
ShapeMesh ShapeMeshes::Cylinder(int segments) {
  ShapeMesh m;
  Lathe(m, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, segments);
  Disc(m, 0.5f, 0.5f, true, segments);
  Disc(m, -0.5f, 0.5f, false, segments);
  return m;
}

ShapeMesh ShapeMeshes::Capsule(int segments, int rings) {
  // Caps of radius 0.25 in a unit-high capsule of diameter 1 scaled to its size: the caps
  // take the top and bottom quarter, the straight wall the half between.
  ShapeMesh m;
  std::vector<Ring> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(phi), -0.25f + 0.25f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  // Both loops make a ring of full radius, at y = -0.25 and y = 0.25; Lathe joins these two into
  // the straight wall.
  for (int i = 0; i <= rings; ++i) {
    const float phi = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(phi), 0.25f + 0.25f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Lathe(m, profile, segments);
  return m;
}

ShapeMesh ShapeMeshes::Plane() {
  ShapeMesh m;
  Quad(m, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, {0, 1, 0});
  return m;
}

// A zero y scale would leave the instance's matrix without an inverse. The plane's vertices all
// have y = 0, so a scale of 1 leaves its shape alone.
Vector3 ShapeMeshes::InstanceScale(const Mesh& mesh) {
  Vector3 s = mesh.size();
  if (mesh.shape() == Mesh::Shape::Plane && s.y <= 0.0f) s.y = 1.0f;
  return s;
}

}  // namespace kerbside
