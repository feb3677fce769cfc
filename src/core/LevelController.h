#pragma once
// Opens the level the profile asks for: switches every level off, opens the chosen one,
// places and switches on the destination trigger that suits its mode, hands the level to
// the gameplay controller, and places the two intro cameras when it first runs.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class FinalDestination;
class GameControllerScript;
class Level;
class LevelManager;
class ParkingFinalDestination;
class ParkingPrecisionFinalDestination;
class VirtualCamera;

class LevelController : public Behaviour {
 public:
  void Awake() override;
  void Start() override;
  nlohmann::json Inspect() const override;

  // The offset index drawn from 0 to count - 2 (so the last is never used unless it is the
  // only one); -1 for an empty list.
  static int DrawOffsetIndex(size_t count);
  // The entry of `allLevels` that a stored "SelectedLevel" opens: the stored index when it
  // names an entry, else 0 (a damaged or stale profile plays the first level).
  int IndexToOpen(int stored) const;

  std::vector<Ref<Level>> allLevels;
  Ref<Level> freeRoam;
  Ref<VirtualCamera> instCamera;
  Ref<VirtualCamera> destCamera;
  Ref<FinalDestination> LevelCompleteObject;
  Ref<ParkingFinalDestination> LevelCompleteParking;
  Ref<ParkingPrecisionFinalDestination> LevelCompleteParkingPrecision;
  Ref<LevelManager> levelController;
  std::vector<Vector3> positionOffsetsInitCam;
  std::vector<Vector3> positionOffsetsDestCam;
  Ref<Transform> parkingModePosition;
  Ref<GameControllerScript> gameController;

  // --- run time ---
  Ref<Transform> instPoint;
  Ref<Transform> destPoint;  // the plain destination trigger's place
  Ref<Level> selectedLevel;
};

}  // namespace kerbside
