#pragma once
// Runs the camera brains after LateUpdate, among the platform systems (see Engine::Step).
// Optional: without it each brain updates in its own LateUpdate. Add it after the tween
// system so that cameras follow objects that tweens moved this frame.

#include "platform/engine/EngineSystem.h"

namespace kerbside {

class CameraSystem : public EngineSystem {
 public:
  void AfterLateUpdate() override;
};

}  // namespace kerbside
