#include "core/GameEventListener.h"

#include <algorithm>

#include "core/GameEvent.h"

namespace kerbside {

GameEventListener::~GameEventListener() {
  while (Event && Event->Contains(*this)) Event->UnregisterListener(*this);
}

// A copy listens to the same channel but is not registered and has no targets.
GameEventListener::GameEventListener(const GameEventListener& other) : Event(other.Event) {}

GameEventListener& GameEventListener::operator=(const GameEventListener& other) {
  if (this != &other) Event = other.Event;
  return *this;
}

void GameEventListener::RegisterSelf() {
  if (Event) Event->RegisterListener(*this);
}

void GameEventListener::UnregisterSelf() {
  if (Event && Event->Contains(*this)) Event->UnregisterListener(*this);
}

void GameEventListener::OnEventRaised() {
  auto targets = eventRaise;  // a target may add or remove targets
  for (const Target& t : targets) t.fn();
}

GameEventListener::TargetId GameEventListener::AddTarget(std::function<void()> target) {
  TargetId id = nextTarget_++;
  eventRaise.push_back({id, std::move(target)});
  return id;
}

void GameEventListener::RemoveTarget(TargetId id) {
  std::erase_if(eventRaise, [id](const Target& t) { return t.id == id; });
}

}  // namespace kerbside
