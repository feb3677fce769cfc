#include "content/GameContent.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace kerbside {

void RegisterGameContent(Engine& engine) {
  // Scene 0: the boot scene. It holds nothing yet but a marker object; the profile start-up
  // and the hand-over to the main menu arrive with the game core.
  engine.buildSettings().Add(0, "Boot", [](Scene& scene) {
    scene.CreateObject("Boot");
    Debug::Log("Boot scene built");
  });
}

}  // namespace kerbside
