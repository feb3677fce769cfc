#pragma once
// The content data files: the player's vehicles and their garage palette
// (data/vehicles.json), the levels of the level scene (data/levels.json) and the main menu's
// modes and links (data/menu.json). A file that cannot be read, or an entry that does not fit,
// is reported with its file and entry; entries that fit are still used.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/SceneKit.h"
#include "core/GameConstantsAndEnums.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace kerbside {

struct PlateEntry {
  std::string name;
  Color color;
};

struct VehicleEntry {
  int index = 0;  // the catalogue index, "Vehicle {0}"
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
  // The garage palette: paint 0 is the vehicle's own colour.
  std::vector<Color> paints;
  std::vector<Color> windowTints;
  std::vector<Color> rimColors;
  std::vector<Color> caliperColors;
  std::vector<PlateEntry> plates;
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
  // Passed in order before the destination opens.
  std::vector<kit::Pose> checkpoints;
  // A countdown in seconds that fails the level; 0 for none.
  float timer = 0.0f;
  std::vector<PassengerStopEntry> passengerStops;  // in the order they are to be served
  bool damage = false;      // the vehicle's health counts crashes
  bool speedLimit = false;  // the speed budget above 60 km/h
  std::vector<PropEntry> props;
};

struct LevelCatalogue {
  std::vector<LevelEntry> levels;
  int freeRoamLevel = -1;
};

struct ModeEntry {
  ModeType mode = ModeType::EasyParking;
  std::string title;
  int firstLevel = 0;
  bool unlockAllAtOnce = false;
  std::string sprite;
  std::string lockText;
};

struct MenuCatalogue {
  std::string socialLink, shareLink, storeLink;
  std::string lessCashMessage = "Not enough cash";
  std::string selectVehicleMessage = "Buy this vehicle first";
  std::vector<ModeEntry> modes;  // in ModeType order
  std::map<int, InfinteModeTracksType> tracks;
};

class ContentData {
 public:
  // Reads the files of the content folder once per process; later calls return the same.
  static const std::vector<VehicleEntry>& Vehicles();
  static const LevelCatalogue& Levels();
  static const MenuCatalogue& Menu();

  // Parsers, for tests and tools: they append what they could not read to `errors`.
  static std::vector<VehicleEntry> ParseVehicles(const std::string& text, std::vector<std::string>& errors);
  static LevelCatalogue ParseLevels(const std::string& text, std::vector<std::string>& errors);
  static MenuCatalogue ParseMenu(const std::string& text, std::vector<std::string>& errors);
};

}  // namespace kerbside
