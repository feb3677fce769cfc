#pragma once
// A loaded scene: a build index, a name and the root objects created into it.

#include <string>
#include <vector>

namespace kerbside {

class GameObject;
class Transform;

class Scene {
 public:
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  int handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  // A new object in this scene, as a builder makes them; under `parent` if given.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

 private:
  friend class Engine;
  Scene(int buildIndex, std::string name, int handle) : buildIndex_(buildIndex), name_(std::move(name)), handle_(handle) {}
  int buildIndex_;
  std::string name_;
  int handle_;
  bool loaded_ = true;
};

}  // namespace kerbside
