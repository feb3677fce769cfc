/*
 * Reads the stored reward afresh at each enable, so a changed amount shows the next time the label
 * is enabled.
 */
#include "menus/RewardCashText.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace kerbside {

void RewardCashText::OnEnable() {
  if (Text* text = gameObject().GetComponent<Text>()) {
    text->text = fmt::format("+ {0}", Prefs::GetInt("RewardedAdMultiple", kDefaultReward));
  }
}

}  // namespace kerbside
