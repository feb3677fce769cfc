#pragma once
// Lets the autopilot drive the player's vehicle to the current level's destination and park
// it there, so that whichever destination trigger the level uses completes: it finds the
// active destination trigger of the level scene, works out the pose and direction the
// trigger asks for (backing in where it must), and hands them to the vehicle's autopilot.
// In a level with checkpoints it drives through them in order first (AutopilotLegs).
// A level with passenger stops is driven stop by stop first (AutopilotStops), waiting at
// each while the passengers board or get off. Progress and the outcome are written to the
// debug log as lines starting "Autopilot: ", naming the destination as a player sees it
// ("the blue bay", "the parking spot", "the green marker").

#include <optional>
#include <string>

namespace kerbside {

class Autopilot;
class VehicleController;

class AutopilotDriver {
 public:
  // Starts driving the active player vehicle to the destination. Returns an error text when
  // there is no player vehicle or no active destination.
  static std::optional<std::string> DriveToDestination();
  // The last leg: straight to the destination, past any stops. Returns an error text when
  // the level has no active destination.
  static std::optional<std::string> DriveToFinalDestination(VehicleController& car);
  // The vehicle's autopilot, set up for the level: its time limit, and water kept out.
  static Autopilot& Pilot(VehicleController& car);
  // Stops the autopilot and lets go of the controls.
  static void Off();
  // "off", "driving", "parked" or "gave up".
  static std::string State();
};

}  // namespace kerbside
