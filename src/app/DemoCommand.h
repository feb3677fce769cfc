#pragma once
// `kerbside demo`: plays the game headless and prints a readable timeline and a summary.

#include <cstdint>
#include <string>

namespace kerbside {

struct DemoOptions {
  std::string dataDir;  // empty: a fresh temporary profile
  uint64_t seed = 1;
  bool verbose = false;  // echo the game's debug log to standard error
};

// Returns the process exit status.
int RunDemo(const DemoOptions& options);

}  // namespace kerbside
