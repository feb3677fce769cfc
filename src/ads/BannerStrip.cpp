/*
 * Polls the ad simulation in every LateUpdate and mirrors its visible banners onto the two strips,
 * so the strips follow the banners without callbacks. Presses go straight back to the simulation.
 */
#include "ads/BannerStrip.h"

#include "platform/adsdk/AdSimulation.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

void Mirror(const Ref<GameObject>& strip, const Ref<Text>& label, const AdUnit* banner) {
  // The strip is switched only when its state differs, not every frame.
  if (GameObject* s = strip.get(); s && s->activeSelf() != (banner != nullptr)) s->SetActive(banner != nullptr);
  // Without a banner the old text stays in the hidden label, which is why Inspect checks the strip
  // first.
  if (Text* t = label.get(); t && banner) t->text = "Sponsored: " + banner->placement;
}

}  // namespace

void BannerStrip::Bind(Bindings& b) { b.Add("Press", &BannerStrip::Press); }

void BannerStrip::Press() { AdSimulation::Current().PressBanner(); }

void BannerStrip::LateUpdate() {
  // The newest banner at each edge is the one seen.
  const AdUnit* top = nullptr;
  const AdUnit* bottom = nullptr;
  const auto banners = AdSimulation::Current().VisibleBanners();
  // Later entries overwrite earlier ones; a position other than Top lands at the bottom.
  for (const auto& banner : banners) (banner->position == BannerPosition::Top ? top : bottom) = banner.get();
  Mirror(topStrip, topLabel, top);
  Mirror(bottomStrip, bottomLabel, bottom);
}

nlohmann::json BannerStrip::Inspect() const {
  auto j = Behaviour::Inspect();
  j["top"] = topStrip && topStrip->activeSelf() && topLabel ? nlohmann::json(topLabel->text) : nlohmann::json(nullptr);
  j["bottom"] =
      bottomStrip && bottomStrip->activeSelf() && bottomLabel ? nlohmann::json(bottomLabel->text) : nlohmann::json(nullptr);
  return j;
}

}  // namespace kerbside
