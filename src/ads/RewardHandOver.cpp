/*
 * Turns the end of a rewarded video into stored values that the asking screen polls. Earned and
 * NotEarned both write the outcome first and then clear the request, so an answered request is not
 * served again.
 */
#include "ads/RewardHandOver.h"

#include <string>

#include "ads/AdsCallerManager.h"
#include "core/GameEvent.h"
#include "platform/engine/Debug.h"
#include "platform/store/SettingsStore.h"

namespace kerbside {

void RewardHandOver::Earned() {
  // Stored before the event is raised, so a listener that reads the outcome already finds 1.
  Prefs::SetInt(kOutcomeKey, kEarned);
  ClearRequest();
  if (AdsCallerManager* caller = AdsCallerManager::Instance(); caller && caller->onRewardComplete) {
    caller->onRewardComplete->Raise();
  }
}

void RewardHandOver::NotEarned(std::string_view reason) {
  Debug::Log("Rewarded video: no reward (" + std::string(reason) + ")");
  // A stored 0 or 2 becomes 2, while 1 stays.
  if (Prefs::GetInt(kOutcomeKey) != kEarned) Prefs::SetInt(kOutcomeKey, kNotEarned);
  ClearRequest();
}

void RewardHandOver::FromVideoService(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      Debug::Log("I swear this has never happened to me before");
      NotEarned("the video failed");
      break;
    case ShowResult::Skipped:
      Debug::Log("Ad skipped. Son, I am dissapointed in you");
      NotEarned("the video was skipped");
      break;
    case ShowResult::Finished:
      Earned();
      break;
  }
}

bool RewardHandOver::RequestPending() { return Prefs::GetInt(kRequestKey) == 1; }

void RewardHandOver::ClearRequest() {
  // Clearing never creates the key.
  if (Prefs::HasKey(kRequestKey)) Prefs::SetInt(kRequestKey, 0);
}

}  // namespace kerbside
