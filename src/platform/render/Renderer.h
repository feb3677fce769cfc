#pragma once
// The base of everything that draws an object: an enabled switch (a disabled renderer is
// not drawn) and a list of material slots.
//
// The slots normally hold shared materials, and an edit to a shared material shows on
// every renderer that uses it. material()/materials() give this renderer its own copies:
// the first call copies each shared slot once, later calls return the same copies.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"

namespace kerbside {

class Renderer : public Behaviour {
 public:
  using MaterialList = std::vector<std::shared_ptr<Material>>;

  const MaterialList& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(MaterialList materials);
  // Slot 0, or nullptr with no slots.
  std::shared_ptr<Material> sharedMaterial() const;
  // Puts `material` into slot 0 as it is (the list grows to one slot if empty).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // Slot 0 as this renderer's own copy; nullptr with no slots.
  std::shared_ptr<Material> material();
  // The same as SetSharedMaterial: the material is used as given.
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Every slot as this renderer's own copy.
  MaterialList materials();
  // Puts the list in as given; copies this renderer made earlier stay its own.
  void SetMaterials(MaterialList materials) { SetSharedMaterials(std::move(materials)); }
  // The material in `slot` is a copy this renderer made.
  bool OwnsMaterial(size_t slot) const;

  // The main colour of slot 0, as a window draws it; white without a material.
  Color mainColor() const;

  nlohmann::json Inspect() const override;

 private:
  std::shared_ptr<Material> OwnCopy(size_t slot);

  MaterialList materials_;
  // Copies made by this renderer, to tell them from shared materials put in later.
  std::vector<std::weak_ptr<Material>> copies_;
};

}  // namespace kerbside
