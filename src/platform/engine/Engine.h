#pragma once
// The engine: owns every scene object, runs the frame and the lifecycle of components,
// and hosts the platform systems. One engine exists at a time; Engine::Current() reaches it.
//
// One frame (Step):
//   1. time: frame count, game and real delta (game delta cut at Time::maximumDeltaTime)
//   2. systems' BeginFrame (input latches)
//   3. pending Starts, so nothing runs its FixedUpdate before its Start
//   4. fixed steps while the accumulated game time allows: FixedUpdate, then systems'
//      FixedStep (the physics step and its trigger and collision events)
//   5. pending Starts (of objects created by the fixed steps)
//   6. Update
//   7. delayed calls that fell due, then timed routines
//   8. LateUpdate
//   9. systems' AfterLateUpdate (tweens, cameras)
//  10. due destruction, then scene loads (a replaced scene's objects are destroyed here)
//  11. systems' EndOfFrame (settings-store commit)
//  12. systems' Render

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/BuildSettings.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace kerbside {

struct EngineOptions {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // Advances one frame of `dt` seconds of real time.
  void Step(float dt);

  BuildSettings& buildSettings() { return buildSettings_; }
  ResourceRegistry& resources() { return resources_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  RoutineScheduler& routines() { return routines_; }

  // Platform systems, in the order they take part in the frame.
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto system = std::make_unique<S>(std::forward<Args>(args)...);
    S& added = *system;
    systems_.push_back(std::move(system));
    return added;
  }
  template <class S>
  S* FindSystem() const {
    for (const auto& s : systems_) {
      if (auto* found = dynamic_cast<S*>(s.get())) return found;
    }
    return nullptr;
  }

  // Asks the program to end after this frame (the device's Quit).
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // A scene asked for with LoadSceneAsync is waiting to be built.
  bool asyncLoadPending() const {
    for (const PendingLoad& load : pendingLoads_) {
      if (load.async) return true;
    }
    return false;
  }

  // Every live object in creation order (entries may be null until the end of the frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Every live component whose type name is `typeName`, in creation order.
  std::vector<Component*> FindComponentsByTypeName(std::string_view typeName, bool includeInactive = false) const;

  // Builds objects outside a scene load (prefab instantiation, test scenes): objects made
  // by `build` are awakened in creation order once it returns.
  void Build(const std::function<void()>& build);

  // --- used by the engine's own classes ---
  GameObject& CreateObject(std::string name, Transform* parent, Scene* scene);
  void AttachComponent(GameObject& go, Component& component);
  void BehaviourEnabledChanged(Behaviour& behaviour);
  void SetActive(GameObject& go, bool value);
  void ParentChanged(GameObject& go);
  void RequestDestroy(Object& target, float delay);
  void MarkPersistent(GameObject& root);
  Scene& TargetScene();
  Scene& activeScene() { return *activeScene_; }
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  std::vector<Scene*> OpenScenes() const;
  std::shared_ptr<AsyncOperation> QueueLoad(const BuildSettings::Entry* entry, std::string_view what,
                                            LoadSceneMode mode, bool async);
  void QueueUnload(int buildIndex);
  void AddSceneLoadedListener(SceneManager::SceneLoadedListener listener) {
    sceneLoadedListeners_.push_back(std::move(listener));
  }

 private:
  struct PendingLoad {
    const BuildSettings::Entry* entry;
    LoadSceneMode mode;
    int framesToWait;
    std::shared_ptr<AsyncOperation> operation;
    bool async;
  };
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };

  template <class F>
  void ForEachSystem(F&& call);
  void RunStarts();
  void RunHook(int hook);
  void Awaken(const std::vector<GameObject*>& created);
  void AwakenObject(GameObject& go);
  void AwakenComponent(Component& component);
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b);
  void UpdateActivation(GameObject& go, bool parentActive);
  void ProcessDestroys(bool all);
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& component);
  void ForgetBehaviour(Behaviour& b);
  void ProcessLoads();
  void LoadNow(const BuildSettings::Entry& entry, LoadSceneMode mode);
  void UnloadNow(Scene& scene);
  void Compact();

  static Engine* current_;

  BuildSettings buildSettings_;
  ResourceRegistry resources_;
  DelayedCalls delayedCalls_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  Scene* buildingScene_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<std::unique_ptr<GameObject>> objects_;
  bool objectsHaveHoles_ = false;
  std::vector<Behaviour*> hooks_[3];  // FixedUpdate, Update, LateUpdate lists
  bool hooksHaveHoles_ = false;
  std::vector<Ref<Behaviour>> pendingStarts_;

  int buildDepth_ = 0;
  std::vector<GameObject*> built_;

  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<int> pendingUnloads_;
  std::vector<SceneManager::SceneLoadedListener> sceneLoadedListeners_;

  double fixedAccumulator_ = 0.0;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
};

}  // namespace kerbside
