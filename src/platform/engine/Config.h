#pragma once
// The settings file: editor data that is not code (ad placement ids, the room server
// address, the analytics identity, the network setting). JSON, read once at start-up;
// values are addressed by dotted paths such as "ads.interstitialId".

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kerbside {

class Config {
 public:
  // Reads the file; a missing or malformed file is logged and leaves the defaults.
  static bool Load(const std::filesystem::path& file);
  // Replaces every value (tests).
  static void Set(nlohmann::json values);
  // Sets one value at a dotted path.
  static void SetValue(std::string_view path, nlohmann::json value);
  static const nlohmann::json& All();

  static std::string GetString(std::string_view path, const std::string& fallback = "");
  static int GetInt(std::string_view path, int fallback = 0);
  static float GetFloat(std::string_view path, float fallback = 0.0f);
  static bool GetBool(std::string_view path, bool fallback = false);
  // The value at a dotted path, or nullptr.
  static const nlohmann::json* Find(std::string_view path);
};

}  // namespace kerbside
