#include "content/AutopilotStops.h"

#include <fmt/format.h>

#include "content/AutopilotDriver.h"
#include "missions/PassengerPickupController.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicles/Autopilot.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {

void AutopilotStops::Begin(std::vector<Ref<PassengerPickupController>> stops) {
  stops_ = std::move(stops);
  next_ = 0;
  waiting_ = false;
  underway_ = true;
  NextLeg();
}

void AutopilotStops::End() {
  underway_ = false;
  waiting_ = false;
  stops_.clear();
}

void AutopilotStops::NextLeg() {
  VehicleController* car = GetComponent<VehicleController>();
  if (!car) {
    End();
    return;
  }
  // Stops already served (driven into by hand, say) are passed by.
  while (next_ < stops_.size() && (!stops_[next_] || stops_[next_]->entered())) ++next_;
  if (next_ >= stops_.size()) {
    underway_ = false;
    if (auto error = AutopilotDriver::DriveToFinalDestination(*car)) {
      Debug::LogWarning("Autopilot: after the stops: " + *error);
    }
    return;
  }
  const Ref<PassengerPickupController> stop = stops_[next_];
  const Transform& at = stop->transform();
  Autopilot& pilot = AutopilotDriver::Pilot(*car);
  pilot.reached = [stop] { return stop && stop->entered(); };
  pilot.DriveTo(at.position(), at.eulerAngles().y, Autopilot::Arrival::Forward, StopWords(*stop, next_));
}

std::string AutopilotStops::StopWords(const PassengerPickupController& stop, size_t index) {
  // As a player sees it.
  if (stop.isForBus) return fmt::format("bus stop {0}", index + 1);
  return stop.isDropOff ? "the drop-off stop" : "the pick-up stop";
}

void AutopilotStops::Update() {
  if (!underway_ || next_ >= stops_.size()) return;
  const Autopilot* pilot = GetComponent<Autopilot>();
  if (!pilot || pilot->state() == Autopilot::State::Off || pilot->state() == Autopilot::State::GaveUp) {
    End();  // switched off or given up: the round is over
    return;
  }
  PassengerPickupController* stop = stops_[next_].get();
  if (!stop) {
    NextLeg();
    return;
  }
  if (!waiting_ && stop->entered() && pilot->state() == Autopilot::State::Arrived) {
    waiting_ = true;
    Debug::Log(fmt::format("Autopilot: waiting at {0} while the passengers {1}", StopWords(*stop, next_),
                           stop->isDropOff ? "get off" : "board"));
  }
  // The stop's routine runs on real time, so it may end before a paused autopilot has
  // even seen the stop taken: go on when the stop is done.
  if (stop->finished()) {
    waiting_ = false;
    ++next_;
    NextLeg();
  }
}

nlohmann::json AutopilotStops::Inspect() const {
  auto j = Behaviour::Inspect();
  j["underway"] = underway_;
  j["stops"] = stops_.size();
  j["next"] = next_;
  j["waiting"] = waiting_;
  return j;
}

}  // namespace kerbside
