/*
 * Runs routines in two stages: Start runs a body at once to its first wait, and Tick resumes it
 * from then on. Stop only clears the scheduled flag and the owner's entry. The entry in running_
 * stays until the sweep at the end of Tick, so indices hold while bodies start and stop routines.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"

namespace kerbside {

void RoutineScheduler::Start(Behaviour& owner, const std::shared_ptr<RoutineState>& routine) {
  if (!routine || routine->done || routine->scheduled) return;
  routine->owner = &owner;
  routine->scheduled = true;
  owner.routines_.push_back(routine);
  // A routine stopped and restarted before the sweep is still listed; a second entry would outlive
  // its use and be visited twice per pass.
  if (!routine->inSchedulerList) {
    routine->inSchedulerList = true;
    running_.push_back(routine);
  }
  // Hold a reference: the body may drop the last one its owner keeps.
  std::shared_ptr<RoutineState> keep = routine;
  keep->Resume();
  if (keep->done) Stop(keep);
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& routine) {
  if (!routine || !routine->scheduled) return;
  routine->scheduled = false;
  if (Behaviour* owner = routine->owner) {
    auto& list = owner->routines_;
    auto it = std::find(list.begin(), list.end(), routine);
    if (it != list.end()) list.erase(it);
  }
  routine->owner = nullptr;
  // An unfinished child stops with its parent. Restarting the parent drops the child wait and
  // continues after it.
  if (routine->child && !routine->child->done) Stop(routine->child);
}

void RoutineScheduler::Tick() {
  // Routines started during this pass wait for the next frame; the list only grows here.
  size_t count = running_.size();
  // Indexing survives a reallocation when a resumed body starts another routine; iterators would
  // not.
  for (size_t i = 0; i < count; ++i) {
    RoutineState* s = running_[i].get();
    if (!s->scheduled || !s->Ready()) continue;
    s->Resume();
    if (s->done) Stop(running_[i]);
  }
  auto end = std::remove_if(running_.begin(), running_.end(), [](const std::shared_ptr<RoutineState>& s) {
    if (s->scheduled) return false;
    s->inSchedulerList = false;
    return true;
  });
  running_.erase(end, running_.end());
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(running_.begin(), running_.end(),
                                           [](const std::shared_ptr<RoutineState>& s) { return s->scheduled; }));
}

}  // namespace kerbside
