/*
 * Adds the configured noise profile to the virtual camera found on the same object, and logs a
 * warning instead when there is none.
 */
#include "vehicle/CameraNoiseEnabler.h"

#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void CameraNoiseEnabler::StartNoise() {
  VirtualCamera* camera = GetComponent<VirtualCamera>();
  if (!camera) {
    Debug::LogWarning("CameraNoiseEnabler on '" + gameObject().name() + "' has no virtual camera to shake");
    return;
  }
  camera->AddNoise(settings);
}

// Registers the name through which StartNoise can be called.
void CameraNoiseEnabler::Bind(Bindings& b) { b.Add("StartNoise", &CameraNoiseEnabler::StartNoise); }

}  // namespace kerbside
