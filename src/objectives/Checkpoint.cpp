/*
 * Steps an index through an ordered list and switches objects, arrow and route to match. Start
 * hides the later checkpoints and sets up the guidance; each accepted pass then records the
 * checkpoint, plays the sound and moves on. When CPIndex equals the list's size the chain is
 * finished, and Current returns null.
 */
#include "objectives/Checkpoint.h"

#include <nlohmann/json.hpp>

#include "core/GameControllerScript.h"
#include "core/LevelManager.h"
#include "objectives/CareerArrowSystem.h"
#include "objectives/FinalDestination.h"
#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

void Switch(const Ref<Transform>& checkpoint, bool on) {
  if (Transform* t = checkpoint.get()) t->gameObject().SetActive(on);
}

}  // namespace

void Checkpoint::Start() {
  if (!isCurrentLevel) return;
  // Begins at 1, leaving the first checkpoint in whatever state the scene gave it.
  for (int i = 1; i < count(); ++i) Switch(CPArray[i], false);
  CareerArrowSystem* arrows = careerArrowSystem.get();
  if (!arrows) return;
  if (count() > 0) {
    if (Transform* first = CPArray.front().get()) arrows->ArrowPointTo(*first);
  }
  arrows->ChangeTarget(CPArray);
}

Transform* Checkpoint::Current() const { return CPIndex >= 0 && CPIndex < count() ? CPArray[CPIndex].get() : nullptr; }

bool Checkpoint::ChangeCheckpoint(const Transform& passed) {
  // Compares identity, not position. Once a pass has moved the index, a second collider in the
  // same checkpoint no longer matches, and after the end null matches nothing.
  if (Current() != &passed) return false;
  ChangeCheckpoint();
  return true;
}

void Checkpoint::ChangeCheckpoint() {
  if (CPIndex < 0 || CPIndex >= count()) {
    Debug::LogWarning("Checkpoint: every checkpoint of " + gameObject().name() + " is already passed");
    return;
  }
  LevelManager* manager = levelController.get();
  GameControllerScript* game = manager ? manager->gameController.get() : nullptr;
  if (game) {
    // Stored before CPIndex moves, while it still names the checkpoint being passed.
    game->lastCheckpoint = CPArray[CPIndex];
    game->PlayOneShotSound(cpSound);
  }
  CareerArrowSystem* arrows = careerArrowSystem.get();
  if (CPIndex == count() - 1) {
    Switch(CPArray[CPIndex], false);
    // Moves the index past the end, so a further call lands in the warning above instead of
    // reading outside the list.
    CPIndex += 1;
    if (manager) {
      if (FinalDestination* destination = manager->finalDestination.get()) destination->gameObject().SetActive(true);
    }
    if (arrows) arrows->PointToFinalDest();
    return;
  }
  // From here CPIndex is at least 1, which keeps i - 1 below in range. Passing the first of three
  // sets it to 1: checkpoint 1 goes on, the others off, and the route is built from 0, 1 and 2.
  CPIndex += 1;
  for (int i = 0; i < count(); ++i) {
    if (i != CPIndex) {
      Switch(CPArray[i], false);
      continue;
    }
    Switch(CPArray[i], true);
    if (arrows) {
      // The route starts at the checkpoint just passed.
      arrows->ChangeTarget(std::vector<Ref<Transform>>(CPArray.begin() + (i - 1), CPArray.end()));
      if (Transform* next = CPArray[i].get()) arrows->ArrowPointTo(*next);
    }
  }
}

// The cast selects the overload without arguments; the bare name would be ambiguous.
void Checkpoint::Bind(Bindings& b) { b.Add("ChangeCheckpoint", static_cast<void (Checkpoint::*)()>(&Checkpoint::ChangeCheckpoint)); }

nlohmann::json Checkpoint::Inspect() const {
  auto j = Behaviour::Inspect();
  j["isCurrentLevel"] = isCurrentLevel;
  j["CPIndex"] = CPIndex;
  j["count"] = count();
  return j;
}

}  // namespace kerbside
