#pragma once
// Holds the mesh an object's MeshRenderer draws.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace kerbside {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
