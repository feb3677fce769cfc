#pragma once
// A countdown shown as mm:ss. When 0.1 s or less remain it invokes `onTimeUp` once; the
// count goes on below zero while the display stays at 00:00. It runs on game time, so it
// stands still while the game is paused.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class Text;

class TimerController : public Behaviour {
 public:
  void Start() override;
  void Update() override;
  // The display of `seconds`: "mm:ss", 00:00 at or below zero.
  static std::string Format(float seconds);
  nlohmann::json Inspect() const override;

  float timeRemaining = 60.0f;
  Ref<Text> text;
  bool alreadyCompleted = false;
  EventHook onTimeUp;
};

}  // namespace kerbside
