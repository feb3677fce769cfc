#pragma once
// An event channel: a named, long-lived asset that any component can raise and any number
// of listener records answer. The most recently registered listener answers first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kerbside {

class GameEventListener;

class GameEvent {
 public:
  explicit GameEvent(std::string name = "") : name(std::move(name)) {}
  virtual ~GameEvent();
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  // Calls every registered record from the newest to the oldest. The list is read afresh at
  // each step, so a response may unregister records; records registered during the raise
  // are not called by it, and no record answers twice in one raise.
  virtual void Raise();
  // Appends the record (duplicates allowed).
  void RegisterListener(GameEventListener& listener);
  // Removes the first occurrence of the record.
  void UnregisterListener(GameEventListener& listener);
  bool Contains(const GameEventListener& listener) const;
  size_t listenerCount() const { return listeners.size(); }

  std::string name;

 private:
  struct Entry {
    GameEventListener* listener;
    uint64_t sequence;   // order of registration, to leave out records added mid-raise
    uint64_t lastRaise;  // the last raise that reached this record
  };
  std::vector<Entry> listeners;
  uint64_t nextSequence_ = 0;
  uint64_t raiseCount_ = 0;
};

}  // namespace kerbside
