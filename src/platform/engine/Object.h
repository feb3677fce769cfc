#pragma once
// The base of everything that lives in a scene: game objects and their components.
// Each object carries a lifetime token; Ref<T> watches it to learn when the object is gone.

#include <memory>

namespace kerbside {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<const void>& lifeToken() const { return life_; }
  // True once Destroy was asked for; the object still exists until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  bool destroyRequested_ = false;

 private:
  friend class Engine;
  std::shared_ptr<const void> life_;
  int instanceId_;
};

}  // namespace kerbside
