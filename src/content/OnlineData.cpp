/*
 * Loads the online settings leniently: a bad value adds a message to an error list while the rest
 * is still read, and defaults stand where nothing usable was found. Get reads the file, passes its
 * text through Parse, then logs the collected messages with the path.
 */
#include "content/OnlineData.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Paths.h"

namespace kerbside {

using nlohmann::json;

OnlineEntry OnlineData::Parse(const std::string& text, std::vector<std::string>& errors) {
  OnlineEntry entry;
  // With exceptions turned off, malformed text comes back as a discarded value for the check
  // below.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back("not a JSON object");
    return entry;
  }
  const json points = doc.value("spawnPoints", json::array());
  if (!points.is_array()) errors.push_back("\"spawnPoints\" is not a list");
  for (size_t i = 0; points.is_array() && i < points.size(); ++i) {
    const json& p = points[i];
    bool ok = p.is_array() && p.size() == 4;
    // The size test comes first, so p[k] stays in range.
    for (size_t k = 0; ok && k < 4; ++k) ok = p[k].is_number() && std::isfinite(p[k].get<double>());
    if (!ok) {
      errors.push_back(fmt::format("spawn point {0} is not [x, y, z, yaw]", i));
      continue;
    }
    // Skipped points leave no gap: if point 1 of 0 to 2 is bad, point 2 is stored at index 1.
    entry.spawnPoints.push_back({{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}, p[3].get<float>()});
  }
  // A missing key silently keeps the default of 4 seconds; zero is reported and keeps it too.
  if (const auto seconds = doc.find("feedbackSeconds"); seconds != doc.end()) {
    if (seconds->is_number() && seconds->get<double>() > 0.0) {
      entry.feedbackSeconds = seconds->get<float>();
    } else {
      errors.push_back("\"feedbackSeconds\" is not a positive number");
    }
  }
  return entry;
}

const OnlineEntry& OnlineData::Get() {
  // The static initialiser runs once, so a failed read is kept as well and later calls do not
  // retry.
  static const OnlineEntry loaded = [] {
    const std::filesystem::path path = Paths::ContentDir() / "online.json";
    std::vector<std::string> errors;
    OnlineEntry entry;
    std::ifstream in(path);
    if (!in) {
      errors.push_back("cannot be read");
    } else {
      std::stringstream text;
      text << in.rdbuf();
      entry = Parse(text.str(), errors);
    }
    for (const std::string& e : errors) Debug::LogError("Content " + path.string() + ": " + e);
    return entry;
  }();
  return loaded;
}

}  // namespace kerbside
