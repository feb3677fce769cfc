/*
 * Lists a scene's parentless objects by filtering the engine's whole object list on each call, and
 * creates objects through the engine with this scene as their home.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"

namespace kerbside {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& go : Engine::Current().objects()) {
    if (go && &go->scene() == this && !go->transform().parent()) roots.push_back(go.get());
  }
  return roots;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent, this);
}

}  // namespace kerbside
