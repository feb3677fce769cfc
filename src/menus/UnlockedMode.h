#pragma once
// The new-mode popup of the level scene. When the level-clear channel is raised, it looks
// for a mode whose trigger level is the one after the cleared level, stores that mode and
// its first level as unlocked and offers to jump there.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameConstantsAndEnums.h"
#include "core/GameEventListenerMB.h"
#include "core/ValueAsset.h"

namespace kerbside {

class GameControllerScript;
class Image;
class Text;

struct UnlockingModeProps {
  ModeType modeType = ModeType::EasyParking;
  std::string modeSprite;
  // The new mode's first level.
  int levelIndex = 0;
  // The level whose unlocking opens the mode.
  std::shared_ptr<IntValue> modeUnlockIntValues;
};

class UnlockedMode : public GameEventListenerMB {
 public:
  static constexpr const char* kUnlockText =
      "You have Unlocked {0} Mode.\nDo you want to continue playing the current mode or try the new one? ";

  void OnEventRaised() override;
  void InitiateUnlockMode(const UnlockingModeProps& props);
  // Goes to the new mode's first level with the flags that mode is entered with.
  void GoToLevel();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<GameControllerScript> gameController;
  std::vector<UnlockingModeProps> allModesUnlocking;
  std::optional<UnlockingModeProps> selectedProps;
  Ref<Text> modeUnlockText;
  Ref<Image> modeImage;
  bool isInfinite = false;
};

}  // namespace kerbside
