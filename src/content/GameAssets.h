#pragma once
// The game's shared assets: event channels and value assets that live outside any scene
// and are shared by every scene that refers to them. Made once per engine by the content.

#include <map>
#include <memory>
#include <string>

#include "core/GameConstantsAndEnums.h"
#include "core/GameEvent.h"
#include "core/GameEventVGameObject.h"
#include "core/ValueAsset.h"

namespace kerbside {

struct GameAssets {
  std::shared_ptr<GameEvent> onFirstTimeMenuEnter = std::make_shared<GameEvent>("onFirstTimeMenuEnter");
  std::shared_ptr<GameEvent> onLevelClear = std::make_shared<GameEvent>("onLevelClear");
  std::shared_ptr<GameEvent> onLevelFail = std::make_shared<GameEvent>("onLevelFail");
  std::shared_ptr<GameEventVGameObject> onCarInstantiated = std::make_shared<GameEventVGameObject>("onCarInstantiated");
  std::shared_ptr<GameEvent> onDoneParking = std::make_shared<GameEvent>("onDoneParking");
  std::shared_ptr<GameEvent> onHitObject = std::make_shared<GameEvent>("onHitObject");
  std::shared_ptr<GameEvent> onControlButtonPressed = std::make_shared<GameEvent>("onControlButtonPressed");
  std::shared_ptr<GameEvent> onTutorialDone = std::make_shared<GameEvent>("onTutorialDone");
  std::shared_ptr<IntValue> startingScene = std::make_shared<IntValue>("startingScene", 2);
  std::shared_ptr<GameEvent> onRemoteConfigDownload = std::make_shared<GameEvent>("onRemoteConfigDownload");
  std::shared_ptr<GameEvent> onRewardComplete = std::make_shared<GameEvent>("onRewardComplete");
  // The value assets of data/values.json by name, which the remote configuration may overwrite.
  std::map<std::string, std::shared_ptr<IntValue>> intValues;
  std::map<std::string, std::shared_ptr<FloatValue>> floatValues;
  std::map<std::string, std::shared_ptr<BoolValue>> boolValues;
  std::map<std::string, std::shared_ptr<StringValue>> stringValues;
  // Raised when the level screen opens, so the mode locks are worked out afresh.
  std::shared_ptr<GameEvent> onLevelScreenShown = std::make_shared<GameEvent>("onLevelScreenShown");

  // The level whose unlocking opens `mode` ("<mode>UnlockLevel" of data/values.json), or
  // nullptr for a mode that is open from the start.
  std::shared_ptr<IntValue> ModeUnlockLevel(ModeType mode) const;

  // The assets of the running engine, made on first use.
  static GameAssets& Get();
};

}  // namespace kerbside
