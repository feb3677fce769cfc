#pragma once
// Tutorial hints: a pointing hand shown over a scene object, animated in one of four ways
// until it is hidden (at the latest 5 s later, or when its channel is raised), and short
// text messages on a panel.

#include <string>

#include "core/GameEventListenerMB.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace kerbside {

class Text;

class TutorialMaker : public GameEventListenerMB {
 public:
  enum class typeOfAnimation { Scale = 0, MoveUp = 1, MoveDown = 2, Shake = 3 };

  static constexpr float kHideAfter = 5.0f;

  // Shows `message` on the panel and replays the panel's tween.
  void SendTextMessage(const std::string& message);
  void VNMessage(const std::string& message);
  // Shows the hand at `target` (plus `offsetToPlace`), animates it and hides it 5 s later.
  void GenerateAtPoint(const Transform& target);
  // The same for the object at `targetPath` (a name or a path of names), as hooks bind it.
  void GenerateAtPoint(const std::string& targetPath);
  // Picks the hand animation; numbers outside 0 to 3 are ignored.
  void ChangeAnimatedType(int num);
  // Stops the hand's tweens (each at its end) and hides it. Scheduled under the name "HideHand".
  void HideHand();
  // The base response, then HideHand().
  void OnEventRaised() override;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set in the scene ---
  Ref<Transform> handTransform;
  Vector3 offsetToPlace{0.0f};
  float MovementY = 0.0f;
  int currentTypeOfAnimation = static_cast<int>(typeOfAnimation::Scale);
  Ref<GameObject> textMessage;
  Ref<Text> textMessageText;

  // --- run time ---
  Tween animatedTween;

 private:
  // Builds and plays the looping tween of `currentTypeOfAnimation` on the hand.
  void AnimateObjectAs();
};

}  // namespace kerbside
