#pragma once
// Keeps the running routines and resumes each one whose wait is over, once per frame.

#include <memory>
#include <vector>

#include "platform/engine/Routine.h"

namespace kerbside {

class RoutineScheduler {
 public:
  // Runs `routine` for `owner` at once up to its first wait. A routine that is already
  // running or has finished is left as it is.
  void Start(Behaviour& owner, const std::shared_ptr<RoutineState>& routine);
  // Stops a routine where it is; its body stays suspended and may be started again.
  void Stop(const std::shared_ptr<RoutineState>& routine);
  // Resumes every routine whose wait is over.
  void Tick();
  size_t runningCount() const;

 private:
  std::vector<std::shared_ptr<RoutineState>> running_;
};

}  // namespace kerbside
