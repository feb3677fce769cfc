#pragma once
// The boot scene's component: writes the first-run profile once per store and hands over to
// the main menu 0.1 s later.

#include <memory>

#include "core/GameEvent.h"
#include "core/ValueAsset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class StartingScene : public Behaviour {
 public:
  void Awake() override;
  // Shows the loading screen and opens the main menu (build index 1) asynchronously.
  void GoToMainMenu();
  // Shows the loading screen and opens the build index held in `startingScene` asynchronously.
  void GoToFirstLevel();
  static void Bind(Bindings& b);

  Ref<GameObject> loadingScreen;
  std::shared_ptr<IntValue> startingScene;
  std::shared_ptr<GameEvent> onFirstTimeMenuEnter;
};

}  // namespace kerbside
