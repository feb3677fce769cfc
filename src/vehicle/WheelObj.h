#pragma once
// A wheel style the garage offers: rim meshes for the left and right side when its colour
// can be customised, otherwise complete wheel models for each corner.

#include <memory>

namespace kerbside {

class Mesh;

struct WheelObj {
  bool canCustomizeColor = true;
  std::shared_ptr<Mesh> rimsLeft;
  std::shared_ptr<Mesh> rimsRight;
  std::shared_ptr<Mesh> wheelFrontLeft;
  std::shared_ptr<Mesh> wheelFrontRight;
  std::shared_ptr<Mesh> wheelRearLeft;
  std::shared_ptr<Mesh> wheelRearRight;
};

}  // namespace kerbside
