/*
 * Turns a prefab into live objects. Both Instantiate overloads go through one helper, which runs
 * the builder, the parenting and the placement inside a single Engine::Build call, and they differ
 * only in the placement step.
 */
#include "platform/engine/Prefab.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace kerbside {

Prefab::Prefab(std::string name, PrefabBuilder builder)
    : asset_(std::make_shared<const Asset>(Asset{std::move(name), std::move(builder)})) {}

const std::string& Prefab::name() const {
  static const std::string none;
  // A default-constructed prefab has no asset and reads as having an empty name.
  return asset_ ? asset_->name : none;
}

namespace {

GameObject& Build(const Prefab& prefab, Transform* parent, const std::function<void(GameObject&)>& place) {
  Engine& engine = Engine::Current();
  GameObject* root = nullptr;
  engine.Build([&] {
    Scene& scene = parent ? parent->gameObject().scene() : engine.TargetScene();
    // This test must come before builder(), which dereferences the asset pointer that a missing
    // prefab lacks.
    if (!prefab) {
      Debug::LogError("Instantiate was given a missing prefab; an empty object stands in");
      root = &scene.CreateObject("Missing Prefab");
    } else {
      root = &prefab.builder()(scene);
    }
    // Parenting comes before placement, so the position and rotation are applied with the final
    // parent already set.
    if (parent) root->transform().SetParent(parent, false);
    place(*root);
  });
  return *root;
}

}  // namespace

GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return Build(prefab, parent, [&](GameObject& root) { root.transform().SetPositionAndRotation(position, rotation); });
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
  return Build(prefab, parent, [](GameObject&) {});
}

}  // namespace kerbside
