#pragma once
// Draws the banner that is on screen as a strip at the top (or the bottom) of the screen, with
// the banner's placement, whichever network serves it. A press on it is a press on the banner.

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Text;

class BannerStrip : public Behaviour {
 public:
  static void Bind(Bindings& b);

  void LateUpdate() override;
  nlohmann::json Inspect() const override;

  void Press();

  // --- set in the scene ---
  Ref<GameObject> topStrip;
  Ref<GameObject> bottomStrip;
  Ref<Text> topLabel;
  Ref<Text> bottomLabel;
};

}  // namespace kerbside
