#pragma once
// A listener that plays a one-shot clip on its object's audio source a little after its
// channel is raised; overlapping plays are allowed.

#include <memory>

#include "core/GameEventListenerMB.h"
#include "platform/audio/AudioClip.h"

namespace kerbside {

class AudioPlayGameEventListener : public GameEventListenerMB {
 public:
  void OnEventRaised() override;
  void PlayOneShotAudio();
  static void Bind(Bindings& b);

  std::shared_ptr<AudioClip> oneShotClip;
  float delayTime = 0.0f;
};

}  // namespace kerbside
