#pragma once
// A level's ordered chain of checkpoints (its child objects). Only the next checkpoint is
// switched on; passing it plays a sound and brings up the following one, and passing the
// last one switches the level's plain destination on and points the guidance arrow at it.
// A checkpoint counts only while it is the current one, so two colliders entering in the
// same step cannot skip one or run past the end of the chain.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class CareerArrowSystem;
class LevelManager;

class Checkpoint : public Behaviour {
 public:
  void Start() override;
  // A checkpoint was passed: the current one, whichever `passed` names.
  void ChangeCheckpoint();
  // Passes `passed` when it is the current checkpoint; returns whether it counted.
  bool ChangeCheckpoint(const Transform& passed);
  // The checkpoint to pass next, or nullptr once the chain is done.
  Transform* Current() const;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  std::vector<Ref<Transform>> CPArray;
  bool isCurrentLevel = false;
  int CPIndex = 0;
  std::shared_ptr<AudioClip> cpSound;
  Ref<LevelManager> levelController;
  Ref<CareerArrowSystem> careerArrowSystem;

 private:
  int count() const { return static_cast<int>(CPArray.size()); }
};

}  // namespace kerbside
