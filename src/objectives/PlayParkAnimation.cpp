/*
 * Looks up the animation and its clip state at start, warns and stops if either is missing, and
 * otherwise sets the state's speed before playing the clip.
 */
#include "objectives/PlayParkAnimation.h"

#include "platform/anim/Animation.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void PlayParkAnimation::Start() {
  Animation* animation = GetComponent<Animation>();
  AnimationState* state = animation ? animation->State(kClipName) : nullptr;
  if (!state) {
    Debug::LogWarning("PlayParkAnimation on '" + gameObject().name() + "' has no clip \"UpDownAnim\" to play");
    return;
  }
  state->speed = kClipSpeed;
  animation->Play(kClipName);
}

}  // namespace kerbside
