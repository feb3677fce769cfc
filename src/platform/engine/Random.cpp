/*
 * Draws every random value from one shared generator, so each call shifts the results of later
 * ones and a repeatable run needs the same seed and the same order of calls.
 */
#include "platform/engine/Random.h"

#include <random>
#include <utility>

namespace kerbside {
namespace {

std::mt19937_64& Generator() {
  // The fixed seed applies until InitState is called.
  static std::mt19937_64 generator(12345);
  return generator;
}

}  // namespace

void Random::InitState(uint64_t seed) { Generator().seed(seed); }

int Random::Int(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(Generator());
}

float Random::Float(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  // Equal bounds return without using up a draw.
  if (lo == hi) return lo;
  // Closed interval: draw in [0, 1] and scale, so hi itself is reachable.
  double unit = static_cast<double>(Generator()() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(lo + (hi - lo) * unit);
}

float Random::Value() { return Float(0.0f, 1.0f); }

bool Random::Chance() { return (Generator()() >> 63) != 0; }

// The strict comparison makes p = 0 always false.
bool Random::Chance(float p) { return Value() < p; }

}  // namespace kerbside
