/*
 * Runs functions at their due time on behalf of behaviours. Each call lives in a reusable slot of
 * calls_, its owner lists that slot in invokeSlots_, and a heap orders due times. Cancelling frees
 * the slot at once but leaves its heap entry behind; the generation number lets Tick recognise
 * such entries and skip them.
 */
#include "platform/engine/DelayedCalls.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace kerbside {

void DelayedCalls::Schedule(Behaviour& owner, std::string name, double due, float repeatRate,
                            std::function<void()> fn) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  Call& call = calls_[slot];
  call.owner = &owner;
  call.name = std::move(name);
  call.fn = std::move(fn);
  call.repeatRate = repeatRate;
  call.live = true;
  // Remembering the position in the owner's list lets Release remove the slot without a search.
  call.ownerIndex = static_cast<uint32_t>(owner.invokeSlots_.size());
  owner.invokeSlots_.push_back(slot);
  Push(due, slot);
}

void DelayedCalls::Push(double due, uint32_t slot) {
  heap_.push_back({due, nextSequence_++, slot, calls_[slot].generation});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

// Removes the slot by moving the owner's last one into its place. From [4, 7, 9], releasing 4
// gives [9, 7], and call 9 must have its ownerIndex set to 0. Order in the list is not kept.
void DelayedCalls::Release(uint32_t slot) {
  Call& call = calls_[slot];
  if (!call.live) return;
  auto& slots = call.owner->invokeSlots_;
  uint32_t moved = slots.back();
  slots[call.ownerIndex] = moved;
  calls_[moved].ownerIndex = call.ownerIndex;
  slots.pop_back();
  call.live = false;
  call.owner = nullptr;
  call.fn = nullptr;
  ++call.generation;  // heap entries of the old call now read as stale
  free_.push_back(slot);
}

void DelayedCalls::Cancel(Behaviour& owner, const std::string& name) {
  // Works on a copy because Release reorders and shrinks the owner's list.
  auto slots = owner.invokeSlots_;
  for (uint32_t slot : slots) {
    if (calls_[slot].name == name) Release(slot);
  }
}

void DelayedCalls::CancelAll(Behaviour& owner) {
  auto slots = owner.invokeSlots_;
  for (uint32_t slot : slots) Release(slot);
}

bool DelayedCalls::IsPending(const Behaviour& owner, const std::string& name) const {
  for (uint32_t slot : owner.invokeSlots_) {
    if (calls_[slot].name == name) return true;
  }
  return false;
}

void DelayedCalls::Tick(double now) {
  // Take the due calls off the heap first: calls scheduled while these run wait for a later pass.
  due_.clear();
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    due_.push_back(heap_.back());
    heap_.pop_back();
  }
  for (const HeapEntry& entry : due_) {
    Call& call = calls_[entry.slot];
    // The slot may already serve a newer call, so being live is not enough; the generation must
    // match as well.
    if (!call.live || call.generation != entry.generation) continue;  // cancelled meanwhile
    std::function<void()> fn;
    if (call.repeatRate >= 0.0f) {
      // Copied, not referenced: the callback may cancel itself, which clears call.fn, or schedule
      // more calls, which can move calls_ in memory.
      fn = call.fn;
      // The next time counts from the due time, not from `now`, so late ticks cause no drift: due
      // at 1.0 with rate 0.5 and run at 1.2, it is next due at 1.5. The minimum step keeps a zero
      // rate moving forward. Pushing before the call lets the callback cancel the repeat.
      Push(entry.due + std::max(call.repeatRate, 1e-4f), entry.slot);
    } else {
      fn = std::move(call.fn);
      Release(entry.slot);  // before the call, so it may schedule the same name again
    }
    fn();
  }
}

}  // namespace kerbside
