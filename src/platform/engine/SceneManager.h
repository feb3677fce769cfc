#pragma once
// Loading and unloading scenes by build index or name. A replacing load destroys every
// open scene's objects except those kept with DontDestroyOnLoad; an additive load opens
// the scene beside the others. Loads take effect at the end of the frame; asynchronous
// loads one frame later.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kerbside {

class Scene;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load, polled by loading screens.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
};

class SceneManager {
 public:
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Closes an additively loaded scene at the end of the frame.
  static void UnloadScene(int buildIndex);

  // The scene new objects go to.
  static Scene& GetActiveScene();
  static void SetActiveScene(Scene& scene);
  // Open scenes in load order (without the hidden scene of persistent objects).
  static std::vector<Scene*> OpenScenes();
  static int sceneCount();
  static Scene* GetSceneByBuildIndex(int buildIndex);

  // Called after each scene has been built and awakened.
  using SceneLoadedListener = std::function<void(Scene&, LoadSceneMode)>;
  static void AddSceneLoadedListener(SceneLoadedListener listener);
};

}  // namespace kerbside
