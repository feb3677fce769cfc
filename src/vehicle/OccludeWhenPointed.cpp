/*
 * Keeps two materials, the renderer's own as found at Start and the loaded see-through one, and
 * switches the renderer between them. Start has to run before either switch, because both work
 * from what it cached.
 */
#include "vehicle/OccludeWhenPointed.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace kerbside {

void OccludeWhenPointed::Start() {
  m_Renderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
  if (MeshRenderer* renderer = m_Renderer.get()) m_StartMat = renderer->sharedMaterial();
  m_Transparent = Material::Load("Transparent");
}

void OccludeWhenPointed::ChangeMatAlpha() {
  MeshRenderer* renderer = m_Renderer.get();
  // Without the see-through material (its load already reported the error) the scenery
  // keeps its own rather than showing nothing.
  if (!renderer || !m_Transparent) return;
  // Compares first, so a renderer that was given some other material in the meantime is left
  // alone.
  if (renderer->sharedMaterial() == m_StartMat) renderer->SetSharedMaterial(m_Transparent);
}

void OccludeWhenPointed::ReturnMat() {
  if (MeshRenderer* renderer = m_Renderer.get()) renderer->SetSharedMaterial(m_StartMat);
}

void OccludeWhenPointed::Bind(Bindings& b) {
  b.Add("ChangeMatAlpha", &OccludeWhenPointed::ChangeMatAlpha);
  b.Add("ReturnMat", &OccludeWhenPointed::ReturnMat);
}

nlohmann::json OccludeWhenPointed::Inspect() const {
  auto j = Behaviour::Inspect();
  const MeshRenderer* renderer = m_Renderer.get();
  // Checking m_Transparent keeps a failed load from matching a renderer that has no material.
  j["seeThrough"] = renderer && m_Transparent && renderer->sharedMaterial() == m_Transparent;
  return j;
}

}  // namespace kerbside
