/*
 * Waits delayTime after its channel is raised, then plays the clip. Since PlayOneShotAudio is also
 * bound by name, a hook can call it directly and skip the delay.
 */
#include "core/AudioPlayGameEventListener.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void AudioPlayGameEventListener::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  Invoke("PlayOneShotAudio", delayTime, [this] { PlayOneShotAudio(); });
}

void AudioPlayGameEventListener::PlayOneShotAudio() {
  // Looked up when the clip is due, not when the event arrives.
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) {
    Debug::LogWarning("AudioPlayGameEventListener on '" + gameObject().name() + "' has no audio source");
    return;
  }
  source->PlayOneShot(oneShotClip);
}

void AudioPlayGameEventListener::Bind(Bindings& b) {
  b.Add("PlayOneShotAudio", &AudioPlayGameEventListener::PlayOneShotAudio);
}

}  // namespace kerbside
