#pragma once
// One level of the level scene: its spawn point, destination point, checkpoint set and the
// objects only it needs. Exactly one level is opened per scene load.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

class Checkpoint;

class Level : public Behaviour {
 public:
  // Makes this the current level: checkpoints and elements on, `toClose` off, `toOpen` on,
  // then `toDoOnStartLevel`.
  void Open();
  // Invokes `OnLevelCompleteEvent`.
  void Completed();
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  Ref<Transform> instantiationPoint;
  Ref<Transform> destinationPoint;
  Ref<Checkpoint> checkpointManager;
  Ref<GameObject> levelElements;
  std::vector<Ref<GameObject>> toClose;
  std::vector<Ref<GameObject>> toOpen;
  EventHook toDoOnStartLevel;
  EventHook OnLevelCompleteEvent;
  bool toLoadTraffic = false;
  bool toShowAds = true;
  bool currentLevel = false;
  int currentModeType = 0;  // a ModeType value
  int hitsAllowed = 0;
  bool startingCamera = false;
  Ref<Transform> startingCameraPosition;
};

}  // namespace kerbside
