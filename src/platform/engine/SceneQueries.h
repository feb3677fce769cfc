#pragma once
// Scene-wide queries by component type: "found in the scene" in the game's descriptions.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"

namespace kerbside {

namespace detail {
inline bool IsActive(const Component& c) {
  if (!c.gameObject().activeInHierarchy()) return false;
  auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->enabled();
}
}  // namespace detail

// The first component of type T in the open scenes (active and enabled unless asked), or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (const auto& go : Engine::Current().objects()) {
    if (!go) continue;
    for (const auto& c : go->components()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (t && (includeInactive || detail::IsActive(*t))) return t;
    }
  }
  return nullptr;
}

// Every component of type T in the open scenes, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  for (const auto& go : Engine::Current().objects()) {
    if (!go) continue;
    for (const auto& c : go->components()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (t && (includeInactive || detail::IsActive(*t))) found.push_back(t);
    }
  }
  return found;
}

}  // namespace kerbside
