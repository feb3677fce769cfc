/*
 * Holds the settings as one process-wide JSON object and reads or writes them by dotted path. Load
 * and Set replace the whole tree, and SetValue edits one spot in it. The typed getters all go
 * through Find and return their fallback when the path is absent or the value has another type.
 */
#include "platform/engine/Config.h"

#include <fstream>

#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

nlohmann::json& Values() {
  static nlohmann::json values = nlohmann::json::object();
  return values;
}

}  // namespace

// The new tree is installed only after it has parsed as an object, so a failed load leaves the
// values already held untouched.
bool Config::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Debug::LogWarning("Settings file " + file.string() + " not found; using defaults");
    return false;
  }
  // The false argument turns off parse exceptions; malformed text yields a discarded value, tested
  // next.
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Debug::LogError("Settings file " + file.string() + " is not a JSON object; using defaults");
    return false;
  }
  Values() = std::move(parsed);
  return true;
}

// Anything but an object clears the settings, which keeps the root an object for SetValue and
// Find.
void Config::Set(nlohmann::json values) { Values() = values.is_object() ? std::move(values) : nlohmann::json::object(); }

// Walks one key per pass and creates levels as needed. For "ads.interstitialId" the first pass
// enters "ads" and the second assigns "interstitialId".
void Config::SetValue(std::string_view path, nlohmann::json value) {
  nlohmann::json* node = &Values();
  while (true) {
    size_t dot = path.find('.');
    std::string key(path.substr(0, dot));
    if (dot == std::string_view::npos) {
      (*node)[key] = std::move(value);
      return;
    }
    // A scalar or array standing where a level is needed is replaced by an empty object, losing
    // its old value.
    if (!(*node)[key].is_object()) (*node)[key] = nlohmann::json::object();
    node = &(*node)[key];
    path.remove_prefix(dot + 1);
  }
}

const nlohmann::json& Config::All() { return Values(); }

// Unlike SetValue it creates nothing on the way. The pointer refers into the live tree, so don't
// keep it across a Load, Set or SetValue.
const nlohmann::json* Config::Find(std::string_view path) {
  const nlohmann::json* node = &Values();
  while (true) {
    size_t dot = path.find('.');
    std::string key(path.substr(0, dot));
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
  }
}

std::string Config::GetString(std::string_view path, const std::string& fallback) {
  const nlohmann::json* v = Find(path);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

// Accepts only JSON integers: 3 is read, while 3.0 gives the fallback.
int Config::GetInt(std::string_view path, int fallback) {
  const nlohmann::json* v = Find(path);
  return v && v->is_number_integer() ? v->get<int>() : fallback;
}

// Accepts integers too, so a setting written as 3 reads as 3.0.
float Config::GetFloat(std::string_view path, float fallback) {
  const nlohmann::json* v = Find(path);
  return v && v->is_number() ? v->get<float>() : fallback;
}

bool Config::GetBool(std::string_view path, bool fallback) {
  const nlohmann::json* v = Find(path);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace kerbside
