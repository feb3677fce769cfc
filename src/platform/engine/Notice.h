#pragma once
// A notice: callbacks with typed arguments, called in the order they subscribed. Subscribe
// returns a Subscription that disconnects when dropped, so listeners never dangle.
// A callback may subscribe or disconnect anything during an emission: new subscribers
// are first called by the next emission, disconnected ones are not called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Subscription.h"

namespace kerbside {

template <class... Args>
class Notice {
 public:
  using Callback = std::function<void(Args...)>;

  Notice() : state_(std::make_shared<State>()) {}
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

  [[nodiscard]] Subscription Subscribe(Callback fn) {
    const uint64_t id = state_->nextId++;
    // During an emission the list may not grow: a running callback lives in it.
    (state_->emitting > 0 ? state_->pending : state_->entries).push_back({id, std::move(fn)});
    return Subscription(std::weak_ptr<Subscription::Source>(state_), id);
  }

  void Emit(Args... args) const {
    std::shared_ptr<State> keep = state_;  // a callback may destroy the notice's owner
    State& s = *keep;
    ++s.emitting;
    const size_t count = s.entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (s.entries[i].id != 0) s.entries[i].fn(args...);
    }
    if (--s.emitting == 0) s.Settle();
  }

  size_t subscriberCount() const {
    size_t n = state_->pending.size();
    for (const Entry& e : state_->entries) n += e.id != 0 ? 1 : 0;
    return n;
  }

  // Drops every subscriber; their subscriptions read as disconnected.
  void Clear() {
    for (Entry& e : state_->entries) e.id = 0;
    state_->pending.clear();
    state_->dirty = true;
    if (state_->emitting == 0) state_->Settle();
  }

 private:
  struct Entry {
    uint64_t id;  // 0 once disconnected
    Callback fn;
  };
  struct State : Subscription::Source {
    std::vector<Entry> entries;
    std::vector<Entry> pending;
    uint64_t nextId = 1;
    int emitting = 0;
    bool dirty = false;

    void Remove(uint64_t id) override {
      for (Entry& e : entries) {
        if (e.id == id) {
          e.id = 0;  // the callback may be running: erase it after the emission
          dirty = true;
        }
      }
      std::erase_if(pending, [id](const Entry& e) { return e.id == id; });
      if (emitting == 0) Settle();
    }
    bool Has(uint64_t id) const override {
      if (id == 0) return false;
      for (const Entry& e : entries) {
        if (e.id == id) return true;
      }
      for (const Entry& e : pending) {
        if (e.id == id) return true;
      }
      return false;
    }
    void Settle() {
      if (dirty) {
        std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        dirty = false;
      }
      if (!pending.empty()) {
        for (Entry& e : pending) entries.push_back(std::move(e));
        pending.clear();
      }
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace kerbside
