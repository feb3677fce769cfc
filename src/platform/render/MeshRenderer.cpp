/*
 * Looks up the object's MeshFilter on each call and adds its mesh's name to the renderer's JSON.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace kerbside {

MeshFilter* MeshRenderer::meshFilter() const { return GetComponent<MeshFilter>(); }

nlohmann::json MeshRenderer::Inspect() const {
  auto j = Renderer::Inspect();
  // With no filter or no mesh the key is left out.
  if (MeshFilter* filter = meshFilter(); filter && filter->mesh) j["mesh"] = filter->mesh->name();
  return j;
}

}  // namespace kerbside
