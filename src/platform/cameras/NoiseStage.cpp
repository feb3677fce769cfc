#include "platform/cameras/NoiseStage.h"

#include <cmath>

#include <glm/gtc/noise.hpp>

namespace kerbside {
namespace {

// Each axis and layer reads its own row of the 2D noise field, so they do not move together.
Vector3 Sum(const std::vector<NoiseProfile::Layer>& layers, double time, float gain, float rowBase) {
  Vector3 total(0.0f);
  for (size_t layer = 0; layer < layers.size(); ++layer) {
    const NoiseProfile::Layer& l = layers[layer];
    for (int axis = 0; axis < 3; ++axis) {
      // The noise repeats every 289 units; folding the phase keeps float precision in long runs.
      const double phase = std::fmod(time * l.frequency[axis], 289.0);
      const float row = rowBase + 7.31f * static_cast<float>(axis) + 3.17f * static_cast<float>(layer);
      total[axis] += l.amplitude[axis] * gain * glm::perlin(glm::vec2(static_cast<float>(phase), row));
    }
  }
  return total;
}

}  // namespace

Vector3 NoiseStage::PositionOffset() const {
  return profile ? Sum(profile->position, time_, amplitudeGain, 0.5f) : Vector3(0.0f);
}

Vector3 NoiseStage::OrientationOffset() const {
  return profile ? Sum(profile->orientation, time_, amplitudeGain, 50.5f) : Vector3(0.0f);
}

}  // namespace kerbside
