/*
 * Builds a simple shake profile by spreading each single number over all three axes of one
 * position and one orientation layer.
 */
#include "platform/cameras/NoiseProfile.h"

namespace kerbside {

NoiseProfile NoiseProfile::Uniform(float positionAmplitude, float orientationAmplitude, float frequency) {
  NoiseProfile profile;
  profile.position.push_back({Vector3(positionAmplitude), Vector3(frequency)});
  profile.orientation.push_back({Vector3(orientationAmplitude), Vector3(frequency)});
  return profile;
}

}  // namespace kerbside
