#pragma once
// The scenes of the game by build index and name, each made by a builder function that
// creates its objects and sets their fields as an editor would.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kerbside {

class Scene;
using SceneBuilder = std::function<void(Scene&)>;

class BuildSettings {
 public:
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };

  void Add(int buildIndex, std::string name, SceneBuilder builder);
  const Entry* Find(int buildIndex) const;
  const Entry* Find(std::string_view name) const;
  int sceneCount() const { return static_cast<int>(entries_.size()); }

 private:
  std::map<int, Entry> entries_;
};

}  // namespace kerbside
