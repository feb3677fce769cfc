#pragma once
// A piece of scenery that turns see-through while the camera is inside it, so it never
// hides the player's car: CameraOcclude swaps its material in and back out.

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Material;
class MeshRenderer;

class OccludeWhenPointed : public Behaviour {
 public:
  Ref<MeshRenderer> m_Renderer;
  // The material the renderer had when the scenery first ran.
  std::shared_ptr<Material> m_StartMat;
  // The see-through material, the resource "Transparent".
  std::shared_ptr<Material> m_Transparent;
  float m_OcclusionTime = 0.1f;

  // Shows the see-through material while the renderer still shows its own.
  void ChangeMatAlpha();
  // Puts the renderer's own material back.
  void ReturnMat();

  void Start() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;
};

}  // namespace kerbside
