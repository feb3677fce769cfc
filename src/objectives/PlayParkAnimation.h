#pragma once
// Makes a parking marker bob up and down: plays its "UpDownAnim" clip at a quarter speed.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class PlayParkAnimation : public Behaviour {
 public:
  static constexpr const char* kClipName = "UpDownAnim";
  static constexpr float kClipSpeed = 0.25f;

  void Start() override;
};

}  // namespace kerbside
