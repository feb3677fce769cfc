#include "core/GameEvent.h"

#include <algorithm>

#include "core/GameEventListener.h"

namespace kerbside {

GameEvent::~GameEvent() = default;

void GameEvent::Raise() {
  const uint64_t raisedAt = nextSequence_;
  const uint64_t raise = ++raiseCount_;
  // Walk from the newest record down. A response may remove several records at once; the
  // index is then pulled back inside the list instead of running past its end, and a record
  // that the shift brings round again is not answered twice.
  for (size_t step = listeners.size(); step > 0;) {
    --step;
    if (listeners.empty()) break;
    step = std::min(step, listeners.size() - 1);
    Entry& entry = listeners[step];
    if (entry.sequence >= raisedAt || entry.lastRaise == raise) continue;
    entry.lastRaise = raise;
    GameEventListener* listener = entry.listener;
    listener->OnEventRaised();
  }
}

void GameEvent::RegisterListener(GameEventListener& listener) { listeners.push_back({&listener, nextSequence_++, 0}); }

void GameEvent::UnregisterListener(GameEventListener& listener) {
  auto it = std::find_if(listeners.begin(), listeners.end(), [&](const Entry& e) { return e.listener == &listener; });
  if (it != listeners.end()) listeners.erase(it);
}

bool GameEvent::Contains(const GameEventListener& listener) const {
  return std::any_of(listeners.begin(), listeners.end(), [&](const Entry& e) { return e.listener == &listener; });
}

}  // namespace kerbside
