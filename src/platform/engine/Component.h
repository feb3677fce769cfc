#pragma once
// A component: a piece of state and behaviour attached to a game object. Transform is a
// plain component; everything with lifecycle hooks derives from Behaviour.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentTypes.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // The class name of the concrete type, as the binding table and the runner know it.
  const std::string& TypeName() const { return type_->name; }
  // True once Awake has run (or, for plain components, once the object came alive).
  bool awoken() const { return awoken_; }

  // The component's state as JSON, for dumps and debugging. Override and extend.
  virtual nlohmann::json Inspect() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool awoken_ = false;
};

}  // namespace kerbside
