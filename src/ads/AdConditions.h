#pragma once
// When ads may be loaded and shown: "online" is any network reachability, "enough memory"
// more than 512 MB of system memory. Without a device nothing is online.

namespace kerbside {

struct AdConditions {
  static constexpr int kLeastMemoryMB = 512;

  static bool Online();
  static bool EnoughMemory(int leastMB = kLeastMemoryMB);
};

}  // namespace kerbside
