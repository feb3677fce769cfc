/*
 * Looks up and stores prefabs and typed assets in tables owned by the current Engine, so entries
 * belong to that engine. Registering or storing under an existing key replaces the entry.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Engine.h"

namespace kerbside {

Prefab Resources::Load(std::string_view path) {
  auto& prefabs = Engine::Current().resources().prefabs;
  auto it = prefabs.find(path);
  // An unknown path yields an invalid Prefab, which Instantiate answers with an error and an empty
  // object.
  return it == prefabs.end() ? Prefab() : it->second;
}

void Resources::Register(const std::string& path, Prefab prefab) {
  Engine::Current().resources().prefabs[path] = std::move(prefab);
}

const std::any* Resources::FindAsset(std::type_index type, std::string_view path) {
  auto& assets = Engine::Current().resources().assets;
  // The type is part of the key, so one path can hold an asset of each type.
  auto it = assets.find({type, std::string(path)});
  return it == assets.end() ? nullptr : &it->second;
}

void Resources::StoreAsset(std::type_index type, const std::string& path, std::any asset) {
  Engine::Current().resources().assets[{type, path}] = std::move(asset);
}

}  // namespace kerbside
