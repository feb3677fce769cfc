#pragma once
// Prefabs: named builders of object trees, instantiated into the open scenes. The copy is
// awakened once the builder has returned and its placement is set.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace kerbside {

class GameObject;
class Scene;
class Transform;

// Builds the prefab's objects in `scene` and returns the root.
using PrefabBuilder = std::function<GameObject&(Scene& scene)>;

class Prefab {
 public:
  Prefab() = default;
  Prefab(std::string name, PrefabBuilder builder);

  bool valid() const { return asset_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const std::string& name() const;
  const PrefabBuilder& builder() const { return asset_->builder; }
  bool operator==(const Prefab& o) const { return asset_ == o.asset_; }

 private:
  struct Asset {
    std::string name;
    PrefabBuilder builder;
  };
  std::shared_ptr<const Asset> asset_;
};

// A copy of `prefab` at a world position and rotation, under `parent` if given.
GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// A copy of `prefab` keeping the template's own local placement, under `parent` if given.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace kerbside
