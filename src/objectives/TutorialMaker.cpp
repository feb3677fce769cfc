/*
 * Drives two separate hints, a message panel and an animated hand. Placing the hand ends its old
 * tweens, activates and moves it, starts a looping tween, and schedules the hiding. The loop has
 * no end of its own, so hiding must kill it, whether the timer, a hook or the raised event asks
 * for that. Scene hooks reach the methods through the names registered in Bind.
 */
#include "objectives/TutorialMaker.h"

#include "platform/engine/Debug.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

constexpr float kAnimationTime = 1.0f;
constexpr float kScaleFrom = 0.75f;

}  // namespace

void TutorialMaker::SendTextMessage(const std::string& message) {
  if (Text* text = textMessageText.get()) text->text = message;
  GameObject* panel = textMessage.get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* tween = panel->GetComponent<TweenAnimation>()) {
    // Rewinding first makes a second message replay the animation from its start, even if the
    // panel is already open.
    tween->Rewind();
    tween->PlayForward();
  }
}

void TutorialMaker::VNMessage(const std::string& message) { SendTextMessage(message); }

void TutorialMaker::GenerateAtPoint(const Transform& target) {
  Transform* hand = handTransform.get();
  if (!hand) {
    Debug::LogWarning("TutorialMaker on '" + gameObject().name() + "' has no hand to show");
    return;
  }
  // Jumping the old tween to its end puts the hand back to its normal scale first.
  Tweens::Kill(*hand, true);
  hand->gameObject().SetActive(true);
  // The position must be set before the animation is built, because AnimateObjectAs takes the
  // hand's current position as the resting place of its moves.
  hand->SetPosition(target.position() + offsetToPlace);
  AnimateObjectAs();
  Invoke("HideHand", kHideAfter, [this] { HideHand(); });
}

void TutorialMaker::GenerateAtPoint(const std::string& targetPath) {
  GameObject* target = GameObject::Find(targetPath);
  if (!target) {
    Debug::LogError("TutorialMaker.GenerateAtPoint: there is no active object '" + targetPath + "'");
    return;
  }
  GenerateAtPoint(target->transform());
}

void TutorialMaker::AnimateObjectAs() {
  Transform& hand = *handTransform;
  const Vector3 place = hand.position();
  // With MovementY 2 and the hand at height 5, MoveUp runs from 3 to 5 and MoveDown from 7 to 5;
  // both end at the resting place.
  const Vector3 travel = Vec3::up * MovementY;
  Tween made;
  switch (static_cast<typeOfAnimation>(currentTypeOfAnimation)) {
    case typeOfAnimation::Scale:
      made = Tweens::Scale(hand, hand.localScale(), kAnimationTime).From(Vector3(kScaleFrom));
      break;
    case typeOfAnimation::MoveUp:
      made = Tweens::Move(hand, place, kAnimationTime).From(place - travel);
      break;
    case typeOfAnimation::MoveDown:
      made = Tweens::Move(hand, place, kAnimationTime).From(place + travel);
      break;
    case typeOfAnimation::Shake:
      made = Tweens::ShakeScale(hand, kAnimationTime, 1.0f, 1, 1.0f, true);
      break;
  }
  // Minus one loops without end and Yoyo plays every second pass backwards, so the hand swings to
  // and fro until it is killed.
  made.SetLoops(-1, TweenLoop::Yoyo).SetEase(Ease::InOutQuad);
  animatedTween = made;
}

void TutorialMaker::ChangeAnimatedType(int num) {
  // The range check keeps the later cast to the enum on a real case. A tween already running is
  // not changed; the new number counts from the next GenerateAtPoint.
  if (num < static_cast<int>(typeOfAnimation::Scale) || num > static_cast<int>(typeOfAnimation::Shake)) return;
  currentTypeOfAnimation = num;
}

void TutorialMaker::HideHand() {
  Transform* hand = handTransform.get();
  if (hand) Tweens::Kill(*hand, true);
  animatedTween.Kill(true);
  if (hand) hand->gameObject().SetActive(false);
}

void TutorialMaker::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  HideHand();
}

void TutorialMaker::Bind(Bindings& b) {
  b.Add("SendTextMessage", &TutorialMaker::SendTextMessage);
  b.Add("VNMessage", &TutorialMaker::VNMessage);
  // The cast picks the overload that takes a path, since the bare name would be ambiguous.
  b.Add("GenerateAtPoint", static_cast<void (TutorialMaker::*)(const std::string&)>(&TutorialMaker::GenerateAtPoint));
  b.Add("ChangeAnimatedType", &TutorialMaker::ChangeAnimatedType);
  b.Add("HideHand", &TutorialMaker::HideHand);
  b.Add("OnEventRaised", &TutorialMaker::OnEventRaised);
}

nlohmann::json TutorialMaker::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  j["currentTypeOfAnimation"] = currentTypeOfAnimation;
  const Transform* hand = handTransform.get();
  j["handShown"] = hand && hand->gameObject().activeSelf();
  j["animating"] = animatedTween.IsActive();
  return j;
}

}  // namespace kerbside
