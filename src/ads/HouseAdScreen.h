#pragma once
// Draws the full-screen ad that is playing as a house ad: a panel over everything with the
// ad's source, a countdown to its end and a close button. Closing before the end skips the
// ad (a rewarded video then pays nothing). Lives beside the persistent ad manager, so every
// scene has it, headless or in a window.

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Text;

class HouseAdScreen : public Behaviour {
 public:
  static void Bind(Bindings& b);

  void LateUpdate() override;
  nlohmann::json Inspect() const override;

  // Bound to the close button: ends the ad; before its end that is a skip.
  void Close();
  // Bound to the ad itself: a press on the advertiser's ad.
  void Visit();

  // --- set in the scene ---
  Ref<GameObject> panel;
  Ref<Text> source;
  Ref<Text> countdown;
};

}  // namespace kerbside
