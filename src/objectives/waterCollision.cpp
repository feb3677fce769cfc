/*
 * Reports a failed level to the game controller when an object tagged "Player" enters the trigger,
 * and ignores other colliders.
 */
#include "objectives/waterCollision.h"

#include "core/GameControllerScript.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneQueries.h"
#include "platform/physics/Collider.h"

namespace kerbside {

void waterCollision::Start() {
  // A controller set in the scene is kept; the search only fills an empty reference.
  if (!gameManagerScript) gameManagerScript = Ref<GameControllerScript>(FindObjectOfType<GameControllerScript>());
}

void waterCollision::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Debug::Log("collision with water");
  if (GameControllerScript* game = gameManagerScript.get()) game->LevelFailed();
}

}  // namespace kerbside
