#pragma once
// Draws the mesh of the object's MeshFilter with its materials.

#include "platform/render/Renderer.h"

namespace kerbside {

class MeshFilter;

class MeshRenderer : public Renderer {
 public:
  // The MeshFilter on the same object, or nullptr.
  MeshFilter* meshFilter() const;

  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
