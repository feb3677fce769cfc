#pragma once
// The autopilot's round of a passenger level: it drives the vehicle into each passenger
// stop in turn (forwards, onto the stop's pose), waits there while the passengers board
// or get off, and after the last stop drives on to the level's destination. Stops served
// meanwhile by other means are skipped. It sits on the player's vehicle beside the
// Autopilot and writes "Autopilot: " lines to the debug log.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class PassengerPickupController;

class AutopilotStops : public Behaviour {
 public:
  // Starts the round over these stops, in this order.
  void Begin(std::vector<Ref<PassengerPickupController>> stops);
  // Forgets the round (the autopilot itself is left as it is).
  void End();
  // True from Begin until the last leg to the destination has started.
  bool underway() const { return underway_; }

  void Update() override;
  nlohmann::json Inspect() const override;

 private:
  // Drives to the next stop not yet served, or on to the destination after the last.
  void NextLeg();
  static std::string StopWords(const PassengerPickupController& stop, size_t index);

  std::vector<Ref<PassengerPickupController>> stops_;
  size_t next_ = 0;
  bool underway_ = false;
  bool waiting_ = false;  // at the current stop while it runs
};

}  // namespace kerbside
