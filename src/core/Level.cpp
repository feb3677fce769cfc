/*
 * Switches a level's objects into their playing state and fires its hooks. Unset references are
 * skipped, so a level may leave out checkpoints, elements or list entries.
 */
#include "core/Level.h"

#include "objectives/Checkpoint.h"

namespace kerbside {

void Level::Open() {
  currentLevel = true;
  if (Checkpoint* checkpoints = checkpointManager.get()) {
    checkpoints->isCurrentLevel = true;
    checkpoints->gameObject().SetActive(true);
  }
  if (levelElements) levelElements->SetActive(true);
  // Closing comes before opening, so an object in both lists ends up active.
  for (const Ref<GameObject>& go : toClose) {
    if (go) go->SetActive(false);
  }
  for (const Ref<GameObject>& go : toOpen) {
    if (go) go->SetActive(true);
  }
  // Fired last, so its targets find the objects already switched.
  toDoOnStartLevel.Invoke();
}

void Level::Completed() { OnLevelCompleteEvent.Invoke(); }

void Level::Bind(Bindings& b) {
  b.Add("Open", &Level::Open);
  b.Add("Completed", &Level::Completed);
}

nlohmann::json Level::Inspect() const {
  auto j = Behaviour::Inspect();
  j["currentLevel"] = currentLevel;
  j["currentModeType"] = currentModeType;
  j["hitsAllowed"] = hitsAllowed;
  j["toLoadTraffic"] = toLoadTraffic;
  return j;
}

}  // namespace kerbside
