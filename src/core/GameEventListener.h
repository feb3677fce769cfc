#pragma once
// A listener record, embedded in a listener component: the channel it listens to and the
// callbacks (`eventRaise`) it runs when the channel is raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kerbside {

class GameEvent;

class GameEventListener {
 public:
  using TargetId = uint64_t;

  GameEventListener() = default;
  explicit GameEventListener(std::shared_ptr<GameEvent> event) : Event(std::move(event)) {}
  // A record that goes away while registered leaves its channel's list, so no raise can
  // reach a listener that no longer exists.
  virtual ~GameEventListener();
  GameEventListener(const GameEventListener& other);
  GameEventListener& operator=(const GameEventListener& other);

  virtual void RegisterSelf();
  virtual void UnregisterSelf();
  // Runs every target of `eventRaise` in the order they were added.
  virtual void OnEventRaised();

  // The multicast callback `eventRaise`.
  TargetId AddTarget(std::function<void()> target);
  void RemoveTarget(TargetId id);
  size_t targetCount() const { return eventRaise.size(); }

  std::shared_ptr<GameEvent> Event;

 private:
  struct Target {
    TargetId id;
    std::function<void()> fn;
  };
  std::vector<Target> eventRaise;
  TargetId nextTarget_ = 1;
};

}  // namespace kerbside
