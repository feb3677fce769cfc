#pragma once
// A level's checkpoint set. The checkpoint chain itself arrives with the career guidance;
// for now it carries the flag the level sets when it opens.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class Checkpoint : public Behaviour {
 public:
  nlohmann::json Inspect() const override {
    auto j = Behaviour::Inspect();
    j["isCurrentLevel"] = isCurrentLevel;
    return j;
  }

  bool isCurrentLevel = false;
};

}  // namespace kerbside
