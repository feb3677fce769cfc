#pragma once
// Assets by resource path: prefabs ("VehiclePrefabs/veh3") and any other shared asset
// (materials, clips) registered by the content at start-up.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Prefab.h"

namespace kerbside {

class Resources {
 public:
  // The prefab registered at `path`, or an invalid prefab.
  static Prefab Load(std::string_view path);
  static void Register(const std::string& path, Prefab prefab);

  template <class T>
  static std::shared_ptr<T> LoadAsset(std::string_view path) {
    const std::any* found = FindAsset(std::type_index(typeid(T)), path);
    return found ? std::any_cast<std::shared_ptr<T>>(*found) : nullptr;
  }
  template <class T>
  static void RegisterAsset(const std::string& path, std::shared_ptr<T> asset) {
    StoreAsset(std::type_index(typeid(T)), path, std::any(std::move(asset)));
  }

 private:
  static const std::any* FindAsset(std::type_index type, std::string_view path);
  static void StoreAsset(std::type_index type, const std::string& path, std::any asset);
};

// The registry the Resources calls read; one per engine.
struct ResourceRegistry {
  std::map<std::string, Prefab, std::less<>> prefabs;
  std::map<std::pair<std::type_index, std::string>, std::any> assets;
};

}  // namespace kerbside
