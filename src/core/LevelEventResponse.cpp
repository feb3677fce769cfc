/*
 * Checks that the Level beside it is current, fires its own hook, then runs the base response.
 */
#include "core/LevelEventResponse.h"

#include "core/Level.h"

namespace kerbside {

void LevelEventResponse::OnEventRaised() {
  Level* level = GetComponent<Level>();
  if (!level || !level->currentLevel) return;
  toInvokeOnEventRaisedForThisLevel.Invoke();
  GameEventListenerMB::OnEventRaised();
}

}  // namespace kerbside
