/*
 * Chooses and opens a level in Awake, then aims the intro cameras in Start. Awake first returns
 * the levels to a closed state, picks one from the stored profile, sets up the destination
 * triggers for its mode and opens it. It leaves its results in selectedLevel, instPoint and
 * destPoint, which Start reads, so Start must run second and does nothing when no level was
 * selected.
 */
#include "core/LevelController.h"

#include <string>

#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/PlayerPrefsManager.h"
#include "objectives/Checkpoint.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"

namespace kerbside {
namespace {

// Puts a trigger at the level's destination point and switches it on.
void Place(Behaviour* trigger, const Level& level) {
  if (!trigger) return;
  // Without a destination point the trigger is still switched on, at the place where it already
  // stands.
  if (Transform* point = level.destinationPoint.get()) {
    trigger->transform().SetPositionAndRotation(point->position(), point->rotation());
  }
  trigger->gameObject().SetActive(true);
}

void SwitchOff(Behaviour* trigger) {
  if (trigger) trigger->gameObject().SetActive(false);
}

}  // namespace

void LevelController::Awake() {
  for (const Ref<Level>& ref : allLevels) {
    Level* level = ref.get();
    if (!level) continue;
    if (Checkpoint* checkpoints = level->checkpointManager.get()) checkpoints->gameObject().SetActive(false);
    level->currentLevel = false;
    if (level->levelElements) level->levelElements->SetActive(false);
    // Open later switches off only the chosen level's own list, so objects that just the other
    // levels close must be on beforehand.
    for (const Ref<GameObject>& go : level->toClose) {
      if (go) go->SetActive(true);
    }
  }
  if (allLevels.empty()) {
    Debug::LogError("LevelController has no levels to open");
    return;
  }
  selectedLevel = allLevels.front();
  // These modes ignore the stored index and open a level held outside the list's selection.
  if (PlayerPrefsManager::IsFreeRoam() || PlayerPrefsManager::IsMultiplayer()) {
    selectedLevel = freeRoam;
  } else {
    // With 5 levels, a stored 0 to 4 passes unchanged; a stored 7 or -1 becomes 0, and the
    // mismatch is what triggers the log.
    const int stored = PlayerPrefsManager::GetSelectedLevel();
    const int index = IndexToOpen(stored);
    if (index != stored) {
      Debug::LogError("The selected level " + std::to_string(stored) + " is not one of the " +
                      std::to_string(allLevels.size()) + " levels; opening level 0");
    }
    selectedLevel = allLevels[index];
  }
  Level* level = selectedLevel.get();
  if (!level) {
    Debug::LogError("LevelController has no level to open");
    return;
  }

  // Both spawn references are set before Open and LevelStarted run, so code reached from those
  // calls can already read them.
  if (LevelManager* manager = levelController.get()) manager->instPoint = level->instantiationPoint;
  instPoint = level->instantiationPoint;

  switch (static_cast<ModeType>(level->currentModeType)) {
    case ModeType::EasyParking:
      SwitchOff(LevelCompleteObject.get());
      SwitchOff(LevelCompleteParking.get());
      Place(LevelCompleteParkingPrecision.get(), *level);
      break;
    case ModeType::Career:
      SwitchOff(LevelCompleteParking.get());
      Place(LevelCompleteParkingPrecision.get(), *level);
      break;
    case ModeType::HardParking:
      SwitchOff(LevelCompleteObject.get());
      Place(LevelCompleteParking.get(), *level);
      SwitchOff(LevelCompleteParkingPrecision.get());
      break;
    // Touches none of the triggers, so they keep whatever state they had.
    case ModeType::InfiniteDrive:
      break;
    case ModeType::FreeRoam:
    case ModeType::Multiplayer:
      SwitchOff(LevelCompleteObject.get());
      SwitchOff(LevelCompleteParking.get());
      SwitchOff(LevelCompleteParkingPrecision.get());
      break;
  }
  // Taken in every mode. Without a plain trigger destPoint is not set here, and Start skips the
  // destination camera if it is empty.
  if (FinalDestination* plain = LevelCompleteObject.get()) destPoint = Ref<Transform>(plain->transform());

  // Opening comes first, so the gameplay controller receives a level whose objects are already
  // switched and whose start hook has fired.
  level->Open();
  if (GameControllerScript* controller = gameController.get()) controller->LevelStarted(*level);
}

int LevelController::IndexToOpen(int stored) const {
  return stored >= 0 && stored < static_cast<int>(allLevels.size()) ? stored : 0;
}

int LevelController::DrawOffsetIndex(size_t count) {
  if (count == 0) return -1;
  // With 5 offsets the bounds are 0 and 3; with 1 or 2 both are 0. The size test keeps a single
  // entry from giving an upper bound of -1.
  return Random::Int(0, count >= 2 ? static_cast<int>(count) - 2 : 0);
}

void LevelController::Start() {
  Level* level = selectedLevel.get();
  if (!level) return;

  if (VirtualCamera* start = instCamera.get()) {
    // A fixed pose wins over a drawn offset, and the parking mode wins over the level's own
    // starting camera. If the chosen reference is empty, the pose stays null and the offset branch
    // runs instead.
    Transform* fixedPose = nullptr;
    if (static_cast<ModeType>(level->currentModeType) == ModeType::EasyParking) {
      fixedPose = parkingModePosition.get();
    } else if (level->startingCamera) {
      fixedPose = level->startingCameraPosition.get();
    }
    if (fixedPose) {
      start->transform().SetPositionAndRotation(fixedPose->position(), fixedPose->rotation());
    } else if (Transform* spawn = instPoint.get()) {
      int i = DrawOffsetIndex(positionOffsetsInitCam.size());
      // The -1 for an empty list must be caught before it is used as an index.
      if (i < 0) {
        Debug::LogError("LevelController has no start camera offsets");
      } else {
        // The offset is added to the position as it is, so the spawn point's rotation does not
        // turn it. Unlike a fixed pose, this branch also sets follow and lookAt.
        start->transform().SetPosition(spawn->position() + positionOffsetsInitCam[i]);
        start->follow = Ref<Transform>(*spawn);
        start->lookAt = Ref<Transform>(*spawn);
      }
    }
  }

  if (VirtualCamera* dest = destCamera.get(); dest && destPoint) {
    int i = DrawOffsetIndex(positionOffsetsDestCam.size());
    if (i < 0) {
      Debug::LogError("LevelController has no destination camera offsets");
    } else {
      dest->transform().SetPosition(destPoint->position() + positionOffsetsDestCam[i]);
      dest->follow = destPoint;
      dest->lookAt = destPoint;
    }
  }
}

nlohmann::json LevelController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["levels"] = allLevels.size();
  j["selectedLevel"] = selectedLevel ? selectedLevel->gameObject().name() : "";
  return j;
}

}  // namespace kerbside
