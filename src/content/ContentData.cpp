/*
 * Reads the vehicle, level and menu files into catalogues that are loaded on first use and then
 * kept. LoadOnce fetches the text, hands it to the matching parser and logs the errors collected
 * on the way; the parsers themselves work on text alone and touch no file. Small helpers throw
 * when a value has the wrong shape, and the loop over the entries turns that into an error message
 * naming the entry. What follows a bad entry differs: a vehicle is left out, a level is replaced
 * by a placeholder, and a mode ends the list.
 */
#include "content/ContentData.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Paths.h"

namespace kerbside {
namespace {

using nlohmann::json;

// The yaw is optional: [4, 0, -2] gives yaw 0, [4, 0, -2, 90] gives yaw 90. An element that is not
// a number throws too, from get.
kit::Pose PoseOf(const json& j) {
  if (!j.is_array() || j.size() < 3) throw std::runtime_error("a pose is [x, y, z] or [x, y, z, yaw]");
  kit::Pose pose;
  pose.position = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
  pose.yaw = j.size() > 3 ? j.at(3).get<float>() : 0.0f;
  return pose;
}

Vector3 VectorOf(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a size is [x, y, z]");
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// Without a fourth number the colour is opaque: [1, 0, 0] becomes (1, 0, 0, 1).
Color ColorOf(const json& j) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) throw std::runtime_error("a colour is [r, g, b] or [r, g, b, a]");
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

// A missing key gives an empty list, but a single malformed colour throws and so loses the whole
// list.
std::vector<Color> ColorsOf(const json& look, const char* key) {
  std::vector<Color> colors;
  for (const json& c : look.value(key, json::array())) colors.push_back(ColorOf(c));
  return colors;
}

std::string ReadFile(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path.string() + ": cannot be read");
    return "";
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Failure returns an empty object rather than a null value, so the parsers can go on asking for
// keys and get their defaults.
json ParseDocument(const std::string& text, const char* what, std::vector<std::string>& errors) {
  // The false turns exceptions off; malformed text then comes back as a discarded value, which the
  // next line tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back(std::string(what) + ": not a JSON object");
    return json::object();
  }
  return doc;
}

// The static exists once for each T, not for each file. This works because the three catalogues
// have different types; a second file parsed into the same type would get the first one's data.
template <class T>
const T& LoadOnce(const char* file, T (*parse)(const std::string&, std::vector<std::string>&)) {
  static T loaded = [&] {
    std::vector<std::string> errors;
    std::filesystem::path path = Paths::ContentDir() / file;
    std::string text = ReadFile(path, errors);
    // Empty text skips the parser, so a file that could not be read is reported once and not a
    // second time as bad JSON.
    T value = text.empty() ? T{} : parse(text, errors);
    for (const std::string& e : errors) Debug::LogError("Content " + path.string() + ": " + e);
    return value;
  }();
  return loaded;
}

}  // namespace

std::vector<VehicleEntry> ContentData::ParseVehicles(const std::string& text, std::vector<std::string>& errors) {
  std::vector<VehicleEntry> vehicles;
  json doc = ParseDocument(text, "vehicles", errors);
  // The conditional makes a temporary copy of the list, which the const reference keeps alive for
  // the whole function.
  const json& list = doc.contains("vehicles") ? doc["vehicles"] : json::array();
  // The shared garage palette; a palette that cannot be read leaves the vehicles plain.
  VehicleEntry palette;
  try {
    const json look = doc.value("look", json::object());
    palette.paints = ColorsOf(look, "paints");
    palette.windowTints = ColorsOf(look, "windowTints");
    palette.rimColors = ColorsOf(look, "rimColors");
    palette.caliperColors = ColorsOf(look, "caliperColors");
    for (const json& p : look.value("plates", json::array())) {
      palette.plates.push_back({p.value("name", "Plate"), ColorOf(p.at("color"))});
    }
  } catch (const std::exception& e) {
    errors.push_back(std::string("look: ") + e.what());
    // The lists filled before the throw are dropped as well, so the palette is either complete or
    // empty.
    palette = VehicleEntry{};
  }
  for (size_t i = 0; i < list.size(); ++i) {
    try {
      const json& v = list[i];
      // Each vehicle starts as a copy of the palette entry, which brings the shared lists and the
      // default figures used as fallbacks below.
      VehicleEntry s = palette;
      // The index is the position in the result, not in the file: if the second of three vehicles
      // fails, the third gets index 1. Error messages count by file position instead.
      s.index = static_cast<int>(vehicles.size());
      s.name = v.at("name").get<std::string>();
      s.price = v.value("price", 0);
      auto c = v.value("color", std::vector<float>{1, 1, 1});
      if (c.size() >= 3) s.color = {c[0], c[1], c[2], 1.0f};
      // The vehicle's own colour becomes paint 0 and the shared paints move up by one, so five
      // shared paints give six.
      s.paints.insert(s.paints.begin(), s.color);
      if (v.contains("body")) s.body = VectorOf(v["body"]);
      s.mass = v.value("mass", s.mass);
      s.wheelBase = v.value("wheelBase", s.wheelBase);
      s.track = v.value("track", s.track);
      s.wheelRadius = v.value("wheelRadius", s.wheelRadius);
      s.maxSpeed = v.value("maxSpeed", s.maxSpeed);
      s.torque = v.value("torque", s.torque);
      s.drive = v.value("drive", s.drive);
      s.seatedPassengers = std::max(0, v.value("seatedPassengers", 0));
      // Tests the final figures, defaults included, and comes before push_back so that a rejected
      // vehicle takes no index.
      if (s.mass <= 0 || s.wheelRadius <= 0 || s.wheelBase <= 0) throw std::runtime_error("mass, wheelBase and wheelRadius must be above 0");
      vehicles.push_back(s);
    } catch (const std::exception& e) {
      errors.push_back("vehicle " + std::to_string(i) + ": " + e.what());
    }
  }
  return vehicles;
}

LevelCatalogue ContentData::ParseLevels(const std::string& text, std::vector<std::string>& errors) {
  LevelCatalogue catalogue;
  json doc = ParseDocument(text, "levels", errors);
  // -1 means that no level is set for free roam; the check after the loop falls back to the same
  // value.
  catalogue.freeRoamLevel = doc.value("freeRoamLevel", -1);
  const json& list = doc.contains("levels") ? doc["levels"] : json::array();
  for (size_t i = 0; i < list.size(); ++i) {
    try {
      const json& l = list[i];
      LevelEntry s;
      // Here the index is the file position. As a failed level still adds an entry,
      // levels[i].index equals i throughout.
      s.index = static_cast<int>(i);
      s.name = l.value("name", "Level " + std::to_string(i));
      std::string mode = l.at("mode").get<std::string>();
      auto parsed = ModeTypeFromString(mode);
      if (!parsed) throw std::runtime_error("unknown mode \"" + mode + "\"");
      s.mode = *parsed;
      s.hitsAllowed = l.value("hitsAllowed", 0);
      s.spawn = PoseOf(l.at("spawn"));
      s.destination = PoseOf(l.at("destination"));
      if (l.contains("plainDestination")) s.plainDestination = PoseOf(l["plainDestination"]);
      s.reverseParking = l.value("reverseParking", false);
      s.toLoadTraffic = l.value("toLoadTraffic", false);
      s.toShowAds = l.value("toShowAds", true);
      s.tutorialHand = l.value("tutorialHand", false);
      for (const json& o : l.value("obstacles", json::array())) {
        ObstacleEntry obstacle;
        obstacle.kind = o.at("kind").get<std::string>();
        if (obstacle.kind != "cone" && obstacle.kind != "barrier" && obstacle.kind != "parkedCar" && obstacle.kind != "kerb") {
          throw std::runtime_error("unknown obstacle kind \"" + obstacle.kind + "\"");
        }
        obstacle.pose = PoseOf(o.at("position"));
        // Replaces whatever yaw PoseOf took from a fourth number, so an obstacle turns by its
        // "yaw" key alone. Passenger stops and props do use the fourth number.
        obstacle.pose.yaw = o.value("yaw", 0.0f);
        obstacle.ignore = o.value("ignore", false);
        obstacle.wheelSpeed = o.value("wheelSpeed", 0.0f);
        s.obstacles.push_back(obstacle);
      }
      for (const json& c : l.value("checkpoints", json::array())) s.checkpoints.push_back(PoseOf(c));
      s.timer = l.value("timer", 0.0f);
      // Written as a negation so that a NaN would be refused too, which a plain "below 0" test
      // lets through.
      if (!(s.timer >= 0.0f)) throw std::runtime_error("timer must be 0 or more seconds");
      for (const json& o : l.value("passengerStops", json::array())) {
        PassengerStopEntry stop;
        const std::string kind = o.at("kind").get<std::string>();
        if (kind != "pickUp" && kind != "dropOff") throw std::runtime_error("unknown stop kind \"" + kind + "\"");
        stop.dropOff = kind == "dropOff";
        stop.forBus = o.value("forBus", false);
        stop.pose = PoseOf(o.at("position"));
        stop.candidates = o.value("candidates", stop.candidates);
        // Only pick-ups are held to this; a drop-off may have 0 candidates.
        if (!stop.dropOff && stop.candidates < 1) throw std::runtime_error("a pick-up stop needs a candidate");
        s.passengerStops.push_back(stop);
      }
      s.damage = l.value("damage", false);
      s.speedLimit = l.value("speedLimit", false);
      for (const json& o : l.value("props", json::array())) {
        PropEntry prop;
        prop.kind = o.at("kind").get<std::string>();
        if (prop.kind != "bin" && prop.kind != "box") throw std::runtime_error("unknown prop kind \"" + prop.kind + "\"");
        prop.pose = PoseOf(o.at("position"));
        s.props.push_back(prop);
      }
      // Added only once everything has been read, so a throw leaves no half-filled level and the
      // handler adds exactly one entry in its place.
      catalogue.levels.push_back(std::move(s));
    } catch (const std::exception& e) {
      errors.push_back("level " + std::to_string(i) + ": " + e.what());
      // Keep the numbering: a level that cannot be read stays in the list as a free drive.
      LevelEntry placeholder;
      placeholder.index = static_cast<int>(i);
      placeholder.name = "Level " + std::to_string(i) + " (unreadable)";
      placeholder.mode = ModeType::FreeRoam;
      catalogue.levels.push_back(placeholder);
    }
  }
  // Has to wait until the levels are counted: with 10 levels, 9 passes and 10 is reported and
  // reset. The cast keeps the comparison signed; against an unsigned size, -1 would count as a
  // huge number and be reported too.
  if (catalogue.freeRoamLevel >= static_cast<int>(catalogue.levels.size())) {
    errors.push_back("freeRoamLevel " + std::to_string(catalogue.freeRoamLevel) + " is not a level");
    catalogue.freeRoamLevel = -1;
  }
  return catalogue;
}

MenuCatalogue ContentData::ParseMenu(const std::string& text, std::vector<std::string>& errors) {
  MenuCatalogue menu;
  json doc = ParseDocument(text, "menu", errors);
  const json links = doc.value("links", json::object());
  menu.socialLink = links.value("social", "");
  menu.shareLink = links.value("share", "");
  menu.storeLink = links.value("store", "");
  const json messages = doc.value("messages", json::object());
  // The current value is passed as the fallback, so a message missing from the file keeps the
  // catalogue's built-in text.
  menu.lessCashMessage = messages.value("lessCash", menu.lessCashMessage);
  menu.selectVehicleMessage = messages.value("selectVehicle", menu.selectVehicleMessage);
  const json& modes = doc.contains("modes") ? doc["modes"] : json::array();
  for (size_t i = 0; i < modes.size(); ++i) {
    try {
      const json& m = modes[i];
      ModeEntry entry;
      std::string name = m.at("mode").get<std::string>();
      auto parsed = ModeTypeFromString(name);
      if (!parsed) throw std::runtime_error("unknown mode \"" + name + "\"");
      // The level screen finds a mode by its number, so the list keeps ModeType order.
      if (static_cast<size_t>(*parsed) != i) throw std::runtime_error("modes must be listed in ModeType order");
      entry.mode = *parsed;
      entry.title = m.value("title", name);
      entry.firstLevel = m.at("firstLevel").get<int>();
      entry.unlockAllAtOnce = m.value("unlockAllAtOnce", false);
      entry.sprite = m.value("sprite", "");
      entry.lockText = m.value("lockText", "");
      menu.modes.push_back(entry);
    } catch (const std::exception& e) {
      errors.push_back("mode " + std::to_string(i) + ": " + e.what());
      // Going on would put later modes one place too low. Stopping keeps each mode at the position
      // of its number: a fault in mode 1 leaves just mode 0.
      break;
    }
  }
  const json tracks = doc.value("tracks", json::object());
  for (const auto& [level, track] : tracks.items()) {
    auto parsed = TracksTypeFromString(track.is_string() ? track.get<std::string>() : "");
    int index = -1;
    try {
      // A key that is no number, or too large for an int, throws and leaves the index at -1, so
      // the check below reports it together with unknown environment names.
      index = std::stoi(level);
    } catch (const std::exception&) {
    }
    if (!parsed || index < 0) {
      errors.push_back("tracks: \"" + level + "\" is not a level with an environment name");
      // Tracks are filed by level number and do not depend on each other, so one bad entry costs
      // only itself.
      continue;
    }
    menu.tracks[index] = *parsed;
  }
  return menu;
}

// The reference points at the static in LoadOnce and stays valid until the program ends; changes
// to the file after the first call are not picked up.
const std::vector<VehicleEntry>& ContentData::Vehicles() { return LoadOnce("vehicles.json", &ParseVehicles); }
const LevelCatalogue& ContentData::Levels() { return LoadOnce("levels.json", &ParseLevels); }
const MenuCatalogue& ContentData::Menu() { return LoadOnce("menu.json", &ParseMenu); }

}  // namespace kerbside
