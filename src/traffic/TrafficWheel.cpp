/*
 * Turns the object by `speed` degrees per Update, with no scaling by frame time.
 */
#include "traffic/TrafficWheel.h"

#include "platform/engine/GameObject.h"

namespace kerbside {

void TrafficWheel::Update() { transform().Rotate(Vec3::right, speed, Space::Self); }

nlohmann::json TrafficWheel::Inspect() const {
  auto j = Behaviour::Inspect();
  j["speed"] = speed;
  return j;
}

}  // namespace kerbside
