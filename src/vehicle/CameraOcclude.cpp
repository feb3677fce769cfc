/*
 * Turns trigger contacts into material changes: scenery with an OccludeWhenPointed component is
 * altered on entry and restored on exit, and other colliders are ignored.
 */
#include "vehicle/CameraOcclude.h"

#include "platform/engine/SceneQueries.h"
#include "platform/physics/Collider.h"
#include "platform/vehicles/ChaseCamera.h"
#include "vehicle/OccludeWhenPointed.h"

namespace kerbside {

void CameraOcclude::Start() {
  if (!useChaseCamera) return;
  if (!_Camera) _Camera = Ref<ChaseCamera>(FindObjectOfType<ChaseCamera>());
  const ChaseCamera* camera = _Camera.get();
  // Only a camera that handles occlusion itself disables the trigger; with none found, the trigger
  // stays active.
  if (camera && camera->useOcclusion) {
    if (Collider* trigger = GetComponent<Collider>()) trigger->SetEnabled(false);
  }
}

void CameraOcclude::OnTriggerEnter(Collider& other) {
  if (auto* scenery = other.GetComponent<OccludeWhenPointed>()) scenery->ChangeMatAlpha();
}

void CameraOcclude::OnTriggerExit(Collider& other) {
  if (auto* scenery = other.GetComponent<OccludeWhenPointed>()) scenery->ReturnMat();
}

}  // namespace kerbside
