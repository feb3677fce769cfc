#pragma once
// An event hook whose callbacks receive a value: a slider's new value, a toggle's state,
// an input field's text, a picked colour. Scenes wire persistent calls of bound operations,
// which take the new value as their one argument (for the kinds a bound operation takes:
// int, float, bool, string) or fixed arguments; code adds run-time listeners.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/BindingTable.h"
#include "platform/engine/BoundValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"

namespace kerbside {

template <class T>
class ValueHook {
  static constexpr bool kBoundKind = std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                     std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

 public:
  using ListenerId = uint64_t;

  ListenerId AddListener(std::function<void(const T&)> fn) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  // A persistent call of `target`'s bound operation `op` that receives the new value.
  void AddPersistent(Component& target, std::string op)
    requires kBoundKind
  {
    persistent_.push_back({Ref<Component>(target), std::move(op), {}, true});
  }
  // A persistent call with fixed arguments; the value is not passed.
  void AddPersistent(Component& target, std::string op, std::vector<BoundValue> args) {
    persistent_.push_back({Ref<Component>(target), std::move(op), std::move(args), false});
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }
  // Removes every run-time listener; persistent calls stay.
  void RemoveAllListeners() { listeners_.clear(); }

  // Persistent calls first (skipping destroyed targets), then run-time listeners, in order.
  void Invoke(const T& value) const {
    // Copies: a callback may add or remove listeners of this very hook.
    auto persistent = persistent_;
    auto listeners = listeners_;
    for (const PersistentCall& call : persistent) {
      Component* target = call.target.get();
      if (!target) continue;
      std::vector<BoundValue> args = call.args;
      if constexpr (kBoundKind) {
        if (call.passValue) args = {BoundValue(value)};
      }
      if (auto error = BindingTable::Call(*target, call.op, args)) Debug::LogError(*error);
    }
    for (const Listener& l : listeners) l.fn(value);
  }

  size_t listenerCount() const { return listeners_.size(); }
  size_t persistentCount() const { return persistent_.size(); }

 private:
  struct Listener {
    ListenerId id;
    std::function<void(const T&)> fn;
  };
  struct PersistentCall {
    Ref<Component> target;
    std::string op;
    std::vector<BoundValue> args;
    bool passValue;
  };
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace kerbside
