/*
 * Holds an object's components and hands lifecycle work to the running engine: creation,
 * activation and destruction all go through Engine::Current(). Searches walk the engine's object
 * list in creation order, skip null entries and inactive objects, and return the first match or
 * all of them.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace kerbside {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() {
  // Components go first, newest first, while the object they point at still exists.
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent, nullptr);
}

void GameObject::SetLayer(int layer) { layer_ = layer; }

void GameObject::SetActive(bool value) { Engine::Current().SetActive(*this, value); }

std::string GameObject::Path() const {
  std::string path = name_;
  // Each ancestor goes in front, so C under B under A gives A/B/C.
  for (Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  // Owner and type are set before AttachComponent, which may run Awake at once.
  c.gameObject_ = this;
  c.type_ = &type;
  components_.push_back(std::move(component));
  Engine::Current().AttachComponent(*this, c);
}

void GameObject::SendMessage(std::string_view name, std::span<const BoundValue> args) {
  // By index, since an operation may add components. Every component with an operation of this
  // name and argument count is called, and an error doesn't stop the others.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    const BoundOperation* op = BindingTable::Find(c.TypeName(), name, args.size());
    if (!op) continue;
    if (auto error = op->invoke(c, args)) Debug::LogError(*error);
  }
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  for (const auto& go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) {
      if (go->name() == nameOrPath) return go.get();
      continue;
    }
    // The first part must name a root: A/B/C looks for B/C below a root A. If that fails or the
    // result is inactive, the search goes on to the next root of that name.
    if (go->transform().parent() || go->name() != nameOrPath.substr(0, slash)) continue;
    Transform* found = go->transform().Find(nameOrPath.substr(slash + 1));
    if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (const auto& go : Engine::Current().objects()) {
    if (go && go->activeInHierarchy() && go->tag() == tag) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  for (const auto& go : Engine::Current().objects()) {
    if (go && go->activeInHierarchy() && go->tag() == tag) found.push_back(go.get());
  }
  return found;
}

void Destroy(Object& target, float delay) { Engine::Current().RequestDestroy(target, delay); }

void Destroy(Object* target, float delay) {
  // A null target is ignored.
  if (target) Destroy(*target, delay);
}

void DontDestroyOnLoad(GameObject& object) { Engine::Current().MarkPersistent(object); }

}  // namespace kerbside
