#pragma once
// The game's one seeded random generator. Tests and the scenario runner set the seed.

#include <cstdint>

namespace kerbside {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Inclusive at both ends: Int(1, 3) returns 1, 2 or 3.
  static int Int(int lo, int hi);
  // A float in [lo, hi].
  static float Float(float lo, float hi);
  // A float in [0, 1].
  static float Value();
  // True or false with equal odds.
  static bool Chance();
  // True with probability p.
  static bool Chance(float p);
};

}  // namespace kerbside
