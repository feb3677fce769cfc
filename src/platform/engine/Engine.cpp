/*
 * Runs the frame and takes components through awake, enable, start, disable and destroy. An
 * awakened behaviour joins the three hook lists that Step walks through RunHook, and enabling it
 * queues its Start. Destroys, loads and unloads asked for by callers wait in queues until the end
 * of Step, after the hooks have run. Removal writes null into objects_ and hooks_ so that stored
 * indices stay valid, and Compact closes those gaps later. While buildDepth_ is above zero, new
 * objects collect in built_ and their Awake waits until the outermost build is done.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "platform/engine/Debug.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace kerbside {

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineOptions options) {
  assert(!current_ && "only one engine at a time");
  current_ = this;
  Time::Reset();
  Time::fixedDeltaTime = options.fixedDeltaTime;
  Random::InitState(options.seed);
  Layers::Reset();
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(-1, "DontDestroyOnLoad", nextSceneHandle_++)));
  persistentScene_ = scenes_.back().get();
  // Build index -1 marks a placeholder: the first scene loaded takes over from it as active. Until
  // then it gives TargetScene a scene to return.
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(-1, "Untitled", nextSceneHandle_++)));
  activeScene_ = scenes_.back().get();
}

Engine::~Engine() {
  shuttingDown_ = true;
  for (auto& go : objects_) {
    if (go && !go->transform_->parent_) DestroyNow(*go);
  }
  objects_.clear();
  // Systems stop in reverse order of being added, after the objects, so OnDestroy can still reach
  // them. current_ is cleared last, which keeps Engine::Current() usable throughout.
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->Shutdown();
  systems_.clear();
  current_ = nullptr;
}

Engine& Engine::Current() {
  assert(current_ && "no engine is running");
  return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

// ---------------------------------------------------------------- the frame

template <class F>
void Engine::ForEachSystem(F&& call) {
  // By index: a system may be added on first use from inside another system's call
  // (a trigger event during the physics step starting the first tween).
  for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

void Engine::Step(float dt) {
  ++Time::frameCount;
  Time::unscaledDeltaTime = dt;
  Time::unscaledTime += dt;
  // The cap cuts real time before scaling: with a cap of 0.1 and a scale of 2, a dt of 0.5 gives
  // 0.2 game seconds. A negative scale counts as zero, so game time doesn't run backwards.
  const float gameDt = std::min(dt, Time::maximumDeltaTime) * std::max(Time::timeScale, 0.0f);
  Time::deltaTime = gameDt;
  Time::time += gameDt;

  ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });
  RunStarts();

  fixedAccumulator_ += gameDt;
  const double fixed = Time::fixedDeltaTime;
  // With a step of 0.02, a game delta of 0.05 runs two steps and carries 0.01 over; another 0.05
  // makes 0.06 and runs three. The 1e-9 keeps rounding from putting off a step that is due, and a
  // step length of zero or less skips the loop, which would otherwise not end.
  while (fixed > 0.0 && fixedAccumulator_ + 1e-9 >= fixed) {
    fixedAccumulator_ -= fixed;
    Time::fixedTime += fixed;
    Time::inFixedTimeStep = true;
    // Code that reads Time::deltaTime inside a fixed step sees the fixed length; the frame's own
    // value returns after each step.
    Time::deltaTime = Time::fixedDeltaTime;
    RunHook(0);
    ForEachSystem([](EngineSystem& s) { s.FixedStep(Time::fixedDeltaTime); });
    Time::inFixedTimeStep = false;
    Time::deltaTime = gameDt;
  }

  RunStarts();
  RunHook(1);
  delayedCalls_.Tick(Time::time);
  routines_.Tick();
  RunHook(2);
  ForEachSystem([](EngineSystem& s) { s.AfterLateUpdate(); });

  ProcessDestroys(false);
  ProcessLoads();
  // Destroys and loads both leave gaps, so this follows them. It moves entries and renumbers them,
  // so it must not run while a loop is going over objects_ or hooks_.
  Compact();

  ForEachSystem([](EngineSystem& s) { s.EndOfFrame(); });
  ForEachSystem([](EngineSystem& s) { s.Render(); });
}

void Engine::RunStarts() {
  // A Start may enable or create further behaviours; they start in the same pass.
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Behaviour>> batch;
    // Taking the batch out lets a Start append to pendingStarts_ without disturbing this loop.
    batch.swap(pendingStarts_);
    for (const Ref<Behaviour>& ref : batch) {
      Behaviour* b = ref.get();
      if (!b) continue;
      b->startScheduled_ = false;
      if (b->started_ || !b->activeAndEnabled_) continue;  // an inactive one is scheduled again when enabled
      // Set before the call, so a Start that turns its behaviour off and on again doesn't queue a
      // second Start.
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::RunHook(int hook) {
  auto& list = hooks_[hook];
  const uint8_t bit = static_cast<uint8_t>(1u << hook);
  // By index, since a hook may awaken behaviours that are appended to this list. They are reached
  // in this same walk but skipped, because their Start hasn't run yet.
  for (size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->activeAndEnabled_) continue;
    switch (hook) {
      case 0: b->FixedUpdate(); break;
      case 1: b->Update(); break;
      default: b->LateUpdate(); break;
    }
    // Checked after the call, so the call itself can set the bit. The behaviour then leaves this
    // list for good, as AwakenComponent adds it only once; slot -1 tells ForgetBehaviour that
    // there is no entry to clear.
    if (b->missingHooks_ & bit) {
      list[i] = nullptr;
      b->hookSlot_[hook] = -1;
      hooksHaveHoles_ = true;
    }
  }
}

// ---------------------------------------------------------------- objects and components

Scene& Engine::TargetScene() { return buildingScene_ ? *buildingScene_ : *activeScene_; }

GameObject& Engine::CreateObject(std::string name, Transform* parent, Scene* scene) {
  // A parent decides the scene even when another one is passed in, so a child starts out in its
  // parent's scene.
  Scene* target = parent ? &parent->gameObject().scene() : (scene ? scene : &TargetScene());
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), *target));
  GameObject& go = *owned;
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = &go;
  transform->type_ = &ComponentTypes::Of<Transform>();
  go.transform_ = transform.get();
  go.components_.push_back(std::move(transform));
  go.registryIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    go.transform_->parent_ = parent;
    parent->children_.push_back(go.transform_);
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    go.persistent_ = parent->gameObject().persistent_;
  }
  if (buildDepth_ > 0) {
    go.pendingBuild_ = true;
    built_.push_back(&go);
  } else {
    go.transform_->awoken_ = true;
  }
  return go;
}

// Nested builds awaken nothing themselves: an inner call takes the depth from 2 back to 1 and
// returns, and the outer one awakens both groups when it reaches 0. built_ is swapped out first,
// so an Awake may start a build of its own.
void Engine::Build(const std::function<void()>& build) {
  ++buildDepth_;
  build();
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> created;
  created.swap(built_);
  Awaken(created);
}

void Engine::Awaken(const std::vector<GameObject*>& created) {
  // Cleared for the whole group before any Awake runs, because an Awake may activate or add
  // components to an object whose turn is still to come. The awoken_ flag keeps that object from
  // being awakened twice.
  for (GameObject* go : created) go->pendingBuild_ = false;
  for (GameObject* go : created) {
    if (go->activeInHierarchy_) AwakenObject(*go);
  }
}

void Engine::AwakenObject(GameObject& go) {
  // By index: an Awake may add components to its own object.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (!c.awoken_) AwakenComponent(c);
  }
}

void Engine::AttachComponent(GameObject& go, Component& component) {
  if (go.pendingBuild_ || !go.activeInHierarchy_) return;  // awakened when built or activated
  AwakenComponent(component);
}

void Engine::AwakenComponent(Component& component) {
  if (component.awoken_) return;
  component.awoken_ = true;
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (!b) return;
  for (int hook = 0; hook < 3; ++hook) {
    b->hookSlot_[hook] = static_cast<int>(hooks_[hook].size());
    hooks_[hook].push_back(b);
  }
  b->Awake();
  // Tested after Awake, which may have disabled the behaviour or deactivated its object; OnEnable
  // is then held back until it is enabled again.
  if (b->enabled_ && component.gameObject().activeInHierarchy_) EnableBehaviour(*b);
}

void Engine::EnableBehaviour(Behaviour& b) {
  if (b.activeAndEnabled_) return;
  b.activeAndEnabled_ = true;
  // Toggling before the first Start queues one entry only. Once started_ is set, enabling again
  // calls just OnEnable.
  if (!b.started_ && !b.startScheduled_) {
    b.startScheduled_ = true;
    pendingStarts_.emplace_back(b);
  }
  b.OnEnable();
}

void Engine::DisableBehaviour(Behaviour& b) {
  if (!b.activeAndEnabled_) return;
  b.activeAndEnabled_ = false;
  b.OnDisable();
}

void Engine::BehaviourEnabledChanged(Behaviour& b) {
  if (b.enabled_ && b.gameObject().activeInHierarchy_) {
    EnableBehaviour(b);
  } else {
    DisableBehaviour(b);
  }
}

void Engine::SetActive(GameObject& go, bool value) {
  if (go.activeSelf_ == value) return;
  go.activeSelf_ = value;
  Transform* parent = go.transform_->parent_;
  UpdateActivation(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::UpdateActivation(GameObject& go, bool parentActive) {
  const bool now = go.activeSelf_ && parentActive;
  // Activating a child under an inactive parent ends here, false against false, with only
  // activeSelf_ changed. When the parent is activated later, the recursion reaches the child and
  // turns it on.
  if (now == go.activeInHierarchy_) return;  // the subtree below follows this object
  go.activeInHierarchy_ = now;
  // An object still being built only has its flags updated; Awaken acts on them when the build
  // ends.
  if (!go.pendingBuild_) {
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      if (now) {
        if (!c.awoken_) {
          AwakenComponent(c);
        } else if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->enabled_) {
          EnableBehaviour(*b);
        }
      } else if (auto* b = dynamic_cast<Behaviour*>(&c); b && c.awoken_) {
        DisableBehaviour(*b);
        b->StopAllCoroutines();  // deactivation ends routines; delayed calls run on
      }
    }
  }
  // A copy, because OnEnable and OnDisable may change the parent of a child while the loop runs.
  auto children = go.transform_->children_;
  for (Transform* child : children) UpdateActivation(child->gameObject(), go.activeInHierarchy_);
}

void Engine::ParentChanged(GameObject& go) {
  Transform* parent = go.transform_->parent_;
  // The whole subtree takes over the new parent's scene and persistence. An object that loses its
  // parent keeps the scene it was in.
  if (parent && &parent->gameObject().scene() != go.scene_) {
    Scene* scene = parent->gameObject().scene_;
    bool persistent = parent->gameObject().persistent_;
    std::function<void(GameObject&)> move = [&](GameObject& o) {
      o.scene_ = scene;
      o.persistent_ = persistent;
      for (Transform* c : o.transform_->children_) move(c->gameObject());
    };
    move(go);
  }
  UpdateActivation(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::MarkPersistent(GameObject& root) {
  if (root.transform_->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + root.name());
    return;
  }
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    // OpenScenes leaves this scene out, and LoadNow unloads only what that returns, so these
    // objects outlive a Single load.
    o.scene_ = persistentScene_;
    o.persistent_ = true;
    for (Transform* c : o.transform_->children_) mark(c->gameObject());
  };
  mark(root);
}

std::vector<Component*> Engine::FindComponentsByTypeName(std::string_view typeName, bool includeInactive) const {
  std::vector<Component*> found;
  for (const auto& go : objects_) {
    if (!go || (!includeInactive && !go->activeInHierarchy_)) continue;
    for (const auto& c : go->components_) {
      if (c->TypeName() != typeName) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!includeInactive && b && !b->enabled_) continue;
      found.push_back(c.get());
    }
  }
  return found;
}

// ---------------------------------------------------------------- destruction

void Engine::RequestDestroy(Object& target, float delay) {
  if (delay <= 0.0f) target.destroyRequested_ = true;
  // Due times are in game time, so a time scale of zero holds delayed destroys back. At time 10 a
  // delay of 2.5 falls due at 12.5, and a negative delay counts as none.
  pendingDestroys_.push_back({Ref<Object>(target), Time::time + std::max(delay, 0.0f)});
}

void Engine::ProcessDestroys(bool all) {
  // OnDestroy may destroy more; keep going until nothing due is left.
  for (int pass = 0; pass < 64; ++pass) {
    // The limit of 64 passes stops a chain of OnDestroys that keep asking for more from holding up
    // the frame; what remains stays queued for the next call.
    std::vector<Ref<Object>> due;
    // Entries not yet due move to the front and due ones to the back, both in request order. The
    // due ones are copied out before anything is destroyed, since OnDestroy may append to
    // pendingDestroys_.
    auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(), [&](const PendingDestroy& p) {
      return !(all || p.due <= Time::time);
    });
    for (auto it = split; it != pendingDestroys_.end(); ++it) due.push_back(it->target);
    pendingDestroys_.erase(split, pendingDestroys_.end());
    if (due.empty()) return;
    for (const Ref<Object>& ref : due) {
      Object* target = ref.get();
      // Already gone, for example with its parent or through an earlier request for the same
      // target.
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(*c);
      }
    }
  }
}

// Works in phases over the whole subtree: flag everything, run each OnDisable, then each
// OnDestroy, and only then free the objects. Callbacks can therefore still reach other objects of
// the subtree. Behaviours that were not awakened get no OnDestroy.
void Engine::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    subtree.push_back(&o);
    for (Transform* c : o.transform_->children_) collect(c->gameObject());
  };
  collect(root);
  for (GameObject* o : subtree) {
    o->destroyRequested_ = true;
    for (auto& c : o->components_) c->destroyRequested_ = true;
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) DisableBehaviour(*b);
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
      if (!b || !b->awoken_) continue;
      ForgetBehaviour(*b);
      b->OnDestroy();
    }
  }
  root.transform_->DetachFromParent();
  // Parents were collected before their children, so going backwards frees children first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) {
      // Again, because an OnDestroy may have started routines or delayed calls that would point at
      // freed memory.
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) ForgetBehaviour(*b);
    }
    // Emptied in place, not erased: UnloadNow may be walking objects_ by index, and other objects'
    // registryIndex_ must stay correct.
    objects_[o->registryIndex_].reset();
    objectsHaveHoles_ = true;
  }
}

void Engine::DestroyComponentNow(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Debug::LogError("A Transform cannot be destroyed; destroy its game object instead");
    return;
  }
  GameObject& go = component.gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    DisableBehaviour(*b);
    if (b->awoken_) {
      ForgetBehaviour(*b);
      b->OnDestroy();
    }
  }
  auto& list = go.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
}

void Engine::ForgetBehaviour(Behaviour& b) {
  b.StopAllCoroutines();
  delayedCalls_.CancelAll(b);
  for (int hook = 0; hook < 3; ++hook) {
    if (b.hookSlot_[hook] < 0) continue;
    hooks_[hook][b.hookSlot_[hook]] = nullptr;
    b.hookSlot_[hook] = -1;
    hooksHaveHoles_ = true;
  }
}

void Engine::Compact() {
  if (objectsHaveHoles_) {
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return !go; });
    // Order is kept, so with the middle of three entries gone, the last moves from index 2 to 1
    // and must be told.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->registryIndex_ = i;
    objectsHaveHoles_ = false;
  }
  if (hooksHaveHoles_) {
    for (int hook = 0; hook < 3; ++hook) {
      auto& list = hooks_[hook];
      std::erase(list, nullptr);
      for (size_t i = 0; i < list.size(); ++i) list[i]->hookSlot_[hook] = static_cast<int>(i);
    }
    hooksHaveHoles_ = false;
  }
}

// ---------------------------------------------------------------- scenes

std::vector<Scene*> Engine::OpenScenes() const {
  std::vector<Scene*> open;
  for (const auto& s : scenes_) {
    if (s.get() != persistentScene_) open.push_back(s.get());
  }
  return open;
}

std::shared_ptr<AsyncOperation> Engine::QueueLoad(const BuildSettings::Entry* entry, std::string_view what,
                                                  LoadSceneMode mode, bool async) {
  auto operation = std::make_shared<AsyncOperation>();
  if (!entry) {
    Debug::LogError("Scene '" + std::string(what) + "' couldn't be loaded because it is not in the build settings");
    return operation;
  }
  // A plain load happens at the end of the current frame. An async one is passed over once, with
  // progress set to 0.9, and is built at the end of the next.
  pendingLoads_.push_back({entry, mode, async ? 1 : 0, operation, async});
  return operation;
}

void Engine::QueueUnload(int buildIndex) { pendingUnloads_.push_back(buildIndex); }

void Engine::ProcessLoads() {
  if (!pendingLoads_.empty()) {
    std::vector<PendingLoad> loads;
    // Loads requested by a builder, an Awake or a listener go into the emptied queue and wait for
    // the next frame.
    loads.swap(pendingLoads_);
    for (PendingLoad& load : loads) {
      if (load.framesToWait > 0) {
        --load.framesToWait;
        load.operation->progress = 0.9f;
        pendingLoads_.push_back(load);
        continue;
      }
      LoadNow(*load.entry, load.mode);
      load.operation->progress = 1.0f;
      load.operation->isDone = true;
    }
  }
  if (!pendingUnloads_.empty()) {
    std::vector<int> unloads;
    unloads.swap(pendingUnloads_);
    for (int index : unloads) {
      for (Scene* s : OpenScenes()) {
        if (s->buildIndex_ == index) {
          UnloadNow(*s);
          // One request closes one scene, the earliest opened with that index. s is freed by now.
          break;
        }
      }
    }
  }
}

void Engine::UnloadNow(Scene& scene) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* go = objects_[i].get();
    if (go && go->scene_ == &scene && !go->transform_->parent_) DestroyNow(*go);
  }
  // Must come before the scene is erased, since objects still waiting here may point at it.
  ProcessDestroys(false);  // what the OnDestroys asked for
  scene.loaded_ = false;
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (activeScene_ == &scene) {
    activeScene_ = nullptr;
    for (const auto& s : scenes_) {
      // No break, so the most recently opened of the remaining scenes becomes active.
      if (s.get() != persistentScene_) activeScene_ = s.get();
    }
    if (!activeScene_) {
      scenes_.push_back(std::unique_ptr<Scene>(new Scene(-1, "Untitled", nextSceneHandle_++)));
      activeScene_ = scenes_.back().get();
    }
  }
}

void Engine::LoadNow(const BuildSettings::Entry& entry, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    for (Scene* s : OpenScenes()) UnloadNow(*s);
  }
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(entry.buildIndex, entry.name, nextSceneHandle_++)));
  Scene* scene = scenes_.back().get();
  // An additive load becomes active only in place of a placeholder.
  if (mode == LoadSceneMode::Single || activeScene_->buildIndex_ < 0) activeScene_ = scene;
  if (mode == LoadSceneMode::Single) {
    // Drop the placeholder scene made when the last scene closed.
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) {
      return s.get() != scene && s.get() != persistentScene_ && s->buildIndex_ < 0;
    });
  }
  Scene* previous = buildingScene_;
  buildingScene_ = scene;
  ++buildDepth_;
  entry.builder(*scene);
  --buildDepth_;
  // Restored before Awaken, so a parentless object created in an Awake goes to the active scene,
  // which after an additive load may not be the new one.
  buildingScene_ = previous;
  if (buildDepth_ == 0) {
    std::vector<GameObject*> created;
    created.swap(built_);
    Awaken(created);
  }
  // Listeners run after Awake and OnEnable but before Start, which waits for the next Step. The
  // copy lets one add another.
  auto listeners = sceneLoadedListeners_;
  for (auto& listener : listeners) listener(*scene, mode);
}

}  // namespace kerbside
