/*
 * Each frame tests the time left by the frame before, then subtracts this frame's delta and
 * rewrites the text, so the hook fires one Update after the threshold is crossed.
 */
#include "objectives/TimerController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace kerbside {

void TimerController::Start() {
  if (Text* t = text.get()) t->gameObject().SetActive(true);
}

std::string TimerController::Format(float seconds) {
  // Whole seconds left, never below zero, so the display never reads "-0" or "-1:-0".
  const double whole = std::isfinite(seconds) && seconds > 0.0f ? std::floor(static_cast<double>(seconds)) : 0.0;
  // The cap keeps the cast in range and shows at most 5999:59; 75.9 becomes 75 and reads "01:15".
  const long long total = static_cast<long long>(std::min(whole, 359999.0));
  return fmt::format("{:02}:{:02}", total / 60, total % 60);
}

void TimerController::Update() {
  if (timeRemaining <= 0.1f && !alreadyCompleted) {
    // Set before the hook runs, so nothing a handler triggers can fire it twice.
    alreadyCompleted = true;
    onTimeUp.Invoke();
    return;
  }
  timeRemaining -= Time::deltaTime;
  if (Text* t = text.get()) t->text = Format(timeRemaining);
}

nlohmann::json TimerController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["timeRemaining"] = timeRemaining;
  j["alreadyCompleted"] = alreadyCompleted;
  return j;
}

}  // namespace kerbside
