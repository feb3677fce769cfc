/*
 * Holds two lists of callbacks and runs them as one: persistent calls first, looked up by
 * operation name through BindingTable, then run-time listeners in the order they were added. A
 * persistent call that returns an error is logged and the rest still run.
 */
#include "platform/engine/EventHook.h"

#include <algorithm>

#include "platform/engine/BindingTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"

namespace kerbside {

EventHook::ListenerId EventHook::AddListener(std::function<void()> fn) {
  // Ids count upwards and aren't handed out again, so removing with an old one does nothing.
  ListenerId id = nextId_++;
  listeners_.push_back({id, std::move(fn)});
  return id;
}

void EventHook::AddPersistent(Component& target, std::string op, std::vector<BoundValue> args) {
  persistent_.push_back({Ref<Component>(target), std::move(op), std::move(args)});
}

void EventHook::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventHook::RemoveAllListeners() { listeners_.clear(); }

void EventHook::Invoke() const {
  // Copies: a callback may add or remove listeners of this very hook.
  auto persistent = persistent_;
  auto listeners = listeners_;
  for (const PersistentCall& call : persistent) {
    Component* target = call.target.get();
    if (!target) continue;
    if (auto error = BindingTable::Call(*target, call.op, call.args)) Debug::LogError(*error);
  }
  for (const Listener& l : listeners) l.fn();
}

}  // namespace kerbside
