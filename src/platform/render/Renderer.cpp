/*
 * Manages the material slots of a renderer and makes private copies of them on demand. materials_
 * holds the slots, and copies_ remembers through weak pointers which materials were made here.
 * OwnCopy checks that record, so a slot already holding a copy is not copied again.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace kerbside {
namespace {

// Compares ownership, not addresses, so an expired entry can't match a new material that reuses
// its memory.
bool SameObject(const std::weak_ptr<Material>& a, const std::shared_ptr<Material>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void Renderer::SetSharedMaterials(MaterialList materials) {
  materials_ = std::move(materials);
  // Must follow the assignment: copies held only by the old list have expired by now and drop out.
  std::erase_if(copies_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_.front() = std::move(material);
  }
}

bool Renderer::OwnsMaterial(size_t slot) const {
  if (slot >= materials_.size() || !materials_[slot]) return false;
  const auto& m = materials_[slot];
  return std::any_of(copies_.begin(), copies_.end(), [&](const std::weak_ptr<Material>& w) { return SameObject(w, m); });
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
  // A reference, so the copy replaces the shared material in the slot. The slot must exist; both
  // callers see to that.
  std::shared_ptr<Material>& m = materials_[slot];
  if (!m || OwnsMaterial(slot)) return m;
  m = m->Instantiate();
  copies_.push_back(m);
  return m;
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : OwnCopy(0); }

Renderer::MaterialList Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
  return materials_;
}

Color Renderer::mainColor() const {
  auto m = sharedMaterial();
  return m ? m->color() : Color::White();
}

nlohmann::json Renderer::Inspect() const {
  auto j = Behaviour::Inspect();
  auto& list = j["materials"] = nlohmann::json::array();
  for (const auto& m : materials_) list.push_back(m ? m->ToJson() : nlohmann::json());
  return j;
}

}  // namespace kerbside
