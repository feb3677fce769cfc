#pragma once
// Delayed calls by name on game time. Due calls come off a heap, so a frame costs in
// proportion to the calls that fall due, not to the calls still waiting.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kerbside {

class Behaviour;

class DelayedCalls {
 public:
  // Schedules `fn` for `owner` at game time `due`; repeatRate < 0 for a single call.
  void Schedule(Behaviour& owner, std::string name, double due, float repeatRate, std::function<void()> fn);
  void Cancel(Behaviour& owner, const std::string& name);
  void CancelAll(Behaviour& owner);
  bool IsPending(const Behaviour& owner, const std::string& name) const;
  // Fires the calls due at game time `now`, earliest first, in the order they were scheduled.
  void Tick(double now);
  size_t pendingCount() const { return calls_.size() - free_.size(); }

 private:
  struct Call {
    Behaviour* owner = nullptr;
    std::string name;
    std::function<void()> fn;
    float repeatRate = -1.0f;
    uint32_t ownerIndex = 0;  // position in the owner's list, for O(1) removal
    uint32_t generation = 0;
    bool live = false;
  };
  struct HeapEntry {
    double due;
    uint64_t sequence;
    uint32_t slot;
    uint32_t generation;
  };
  struct Later {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };

  void Push(double due, uint32_t slot);
  void Release(uint32_t slot);

  std::vector<Call> calls_;
  std::vector<uint32_t> free_;
  std::vector<HeapEntry> heap_;
  std::vector<HeapEntry> due_;  // reused by Tick
  uint64_t nextSequence_ = 0;
};

}  // namespace kerbside
