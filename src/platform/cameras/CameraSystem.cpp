/*
 * Updates the enabled brains after LateUpdate, looping over a copy of the registry so that changes
 * to it can't invalidate the iteration.
 */
#include "platform/cameras/CameraSystem.h"

#include <vector>

#include "platform/cameras/CameraBrain.h"

namespace kerbside {

void CameraSystem::AfterLateUpdate() {
  for (CameraBrain* brain : std::vector<CameraBrain*>(CameraBrain::Enabled())) brain->ManualUpdate();
}

}  // namespace kerbside
