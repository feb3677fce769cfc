#pragma once
// The content data files: the player's vehicles (data/vehicles.json) and the levels of the
// level scene (data/levels.json). A file that cannot be read, or an entry that does not fit,
// is reported with its file and entry; entries that fit are still used.

#include <optional>
#include <string>
#include <vector>

#include "content/SceneKit.h"
#include "core/GameConstantsAndEnums.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace kerbside {

struct VehicleEntry {
  std::string name;
  int price = 0;
  Color color;
  Vector3 body{1.8f, 1.4f, 4.4f};
  float mass = 1200.0f;
  float wheelBase = 2.7f;
  float track = 1.5f;
  float wheelRadius = 0.34f;
  float maxSpeed = 160.0f;
  float torque = 300.0f;
  std::string drive = "RWD";
  int seatedPassengers = 0;  // passengers aboard from the start of a level
};

struct ObstacleEntry {
  std::string kind;  // "cone", "barrier", "parkedCar", "kerb"
  kit::Pose pose;
  bool ignore = false;
  float wheelSpeed = 0.0f;  // a parked car's wheels spin at this many degrees a frame
};

// A passenger stop of a career level: where the vehicle is parked to board or drop off.
struct PassengerStopEntry {
  bool dropOff = false;
  bool forBus = false;
  kit::Pose pose;
  int candidates = 3;  // passengers a pick-up stop chooses from
};

// A prop broken with a tap: "bin" or "box".
struct PropEntry {
  std::string kind;
  kit::Pose pose;
};

struct LevelEntry {
  int index = 0;
  std::string name;
  ModeType mode = ModeType::EasyParking;
  int hitsAllowed = 0;
  kit::Pose spawn;
  kit::Pose destination;
  std::optional<kit::Pose> plainDestination;
  bool reverseParking = false;
  bool toLoadTraffic = false;
  bool toShowAds = true;
  bool tutorialHand = false;
  std::vector<ObstacleEntry> obstacles;
  std::vector<PassengerStopEntry> passengerStops;  // in the order they are to be served
  bool damage = false;      // the vehicle's health counts crashes
  bool speedLimit = false;  // the speed budget above 60 km/h
  std::vector<PropEntry> props;
};

struct LevelCatalogue {
  std::vector<LevelEntry> levels;
  int freeRoamLevel = -1;
};

class ContentData {
 public:
  // Reads the files of the content folder once per process; later calls return the same.
  static const std::vector<VehicleEntry>& Vehicles();
  static const LevelCatalogue& Levels();

  // Parsers, for tests and tools: they append what they could not read to `errors`.
  static std::vector<VehicleEntry> ParseVehicles(const std::string& text, std::vector<std::string>& errors);
  static LevelCatalogue ParseLevels(const std::string& text, std::vector<std::string>& errors);
};

}  // namespace kerbside
