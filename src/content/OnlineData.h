#pragma once
// The content of online free roam (data/online.json): where the players' vehicles appear.
// Spawn points are [x, y, z, yaw]; a point that cannot be read is reported and skipped.

#include <string>
#include <vector>

#include "content/SceneKit.h"

namespace kerbside {

struct OnlineEntry {
  std::vector<kit::Pose> spawnPoints;
  float feedbackSeconds = 4.0f;
};

class OnlineData {
 public:
  // Read once per process from the content folder.
  static const OnlineEntry& Get();
  static OnlineEntry Parse(const std::string& text, std::vector<std::string>& errors);
};

}  // namespace kerbside
