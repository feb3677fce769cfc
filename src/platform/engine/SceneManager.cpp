/*
 * Forwards scene requests to the current engine, which holds the state; nothing is stored here. A
 * load looks the scene up in the build settings and queues the result together with the requested
 * index or name as text. The last QueueLoad argument separates immediate requests (false) from
 * asynchronous ones (true), and only the latter hand the operation back to the caller.
 */
#include "platform/engine/SceneManager.h"

#include <string>

#include "platform/engine/Engine.h"

namespace kerbside {

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  Engine& e = Engine::Current();
  e.QueueLoad(e.buildSettings().Find(buildIndex), std::to_string(buildIndex), mode, false);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Current();
  e.QueueLoad(e.buildSettings().Find(name), name, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  Engine& e = Engine::Current();
  return e.QueueLoad(e.buildSettings().Find(buildIndex), std::to_string(buildIndex), mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  Engine& e = Engine::Current();
  return e.QueueLoad(e.buildSettings().Find(name), name, mode, true);
}

void SceneManager::UnloadScene(int buildIndex) { Engine::Current().QueueUnload(buildIndex); }

Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

void SceneManager::SetActiveScene(Scene& scene) { Engine::Current().SetActiveScene(scene); }

std::vector<Scene*> SceneManager::OpenScenes() { return Engine::Current().OpenScenes(); }

int SceneManager::sceneCount() { return static_cast<int>(OpenScenes().size()); }

void SceneManager::AddSceneLoadedListener(SceneLoadedListener listener) {
  Engine::Current().AddSceneLoadedListener(std::move(listener));
}

// Searches open scenes only, so a scene that is merely queued is not found. If one index is open
// twice, the earlier in OpenScenes order is returned.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (Scene* s : OpenScenes()) {
    if (s->buildIndex() == buildIndex) return s;
  }
  return nullptr;
}

}  // namespace kerbside
