#pragma once
// An event hook: a list of callbacks invoked in order as one, with no arguments. Scenes
// wire persistent calls of bound operations; code adds and removes run-time listeners.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/BoundValue.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Component;

class EventHook {
 public:
  using ListenerId = uint64_t;

  ListenerId AddListener(std::function<void()> fn);
  // A persistent call of `target`'s bound operation `op`, as an editor wires it. It is
  // skipped once the target is destroyed and survives RemoveAllListeners.
  void AddPersistent(Component& target, std::string op, std::vector<BoundValue> args = {});
  void RemoveListener(ListenerId id);
  // Removes every run-time listener; persistent calls stay.
  void RemoveAllListeners();
  void Invoke() const;
  size_t listenerCount() const { return listeners_.size(); }
  size_t persistentCount() const { return persistent_.size(); }

 private:
  struct Listener {
    ListenerId id;
    std::function<void()> fn;
  };
  struct PersistentCall {
    Ref<Component> target;
    std::string op;
    std::vector<BoundValue> args;
  };
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace kerbside
