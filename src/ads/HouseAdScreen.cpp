/*
 * Polls the ad simulation in LateUpdate and shows the playing ad's source and remaining time on a
 * panel. The buttons only inform the simulation; the panel disappears when a later poll finds
 * nothing playing.
 */
#include "ads/HouseAdScreen.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/adsdk/AdSimulation.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

const char* NetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Primary: return "the primary ad network";
    case AdNetwork::Second: return "the second ad network";
    case AdNetwork::Video: return "the video ad service";
  }
  // Reached only by a value outside the listed networks.
  return "an ad network";
}

}  // namespace

void HouseAdScreen::Bind(Bindings& b) {
  b.Add("Close", &HouseAdScreen::Close);
  b.Add("Visit", &HouseAdScreen::Visit);
}

void HouseAdScreen::Close() { AdSimulation::Current().PressClose(); }

void HouseAdScreen::Visit() { AdSimulation::Current().PressAd(); }

void HouseAdScreen::LateUpdate() {
  const std::optional<AdSimulation::Playing> playing = AdSimulation::Current().playing();
  if (GameObject* p = panel.get(); p && p->activeSelf() != playing.has_value()) p->SetActive(playing.has_value());
  // The labels keep their last text while the panel is hidden.
  if (!playing) return;
  const bool rewarded = playing->format == AdFormat::Rewarded;
  if (Text* t = source.get()) {
    t->text = fmt::format("{} from {}", rewarded ? "Rewarded video" : "Advertisement", NetworkName(playing->network));
  }
  if (Text* t = countdown.get()) {
    // Rounds up, so 2.5 s left reads 3. The small subtraction absorbs float error: 3.00005 gives 3
    // and not 4. At 0 the result is 0, and the clamp below catches anything lower.
    const int seconds = static_cast<int>(std::ceil(playing->secondsLeft() - 1e-4f));
    t->text = fmt::format("{} in {} s", rewarded ? "Reward" : "Ends", std::max(seconds, 0));
  }
}

nlohmann::json HouseAdScreen::Inspect() const {
  auto j = Behaviour::Inspect();
  j["showing"] = panel && panel->activeSelf();
  j["source"] = source ? source->text : "";
  j["countdown"] = countdown ? countdown->text : "";
  return j;
}

}  // namespace kerbside
