/*
 * Locates the JSON settings file and copies its "rooms" section into settings the caller already
 * holds. Checks run from the outside in and stop at the first mismatch, with the file's path put
 * before the reason. Values are stored as they are read, so after a false return the settings may
 * be partly filled.
 */
#include "server/ServerConfig.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/net/wire/Protocol.h"

namespace kerbside {

std::filesystem::path DefaultSettingsFile() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("KERBSIDE_DATA"); env && *env) return std::filesystem::path(env) / "settings.json";
#ifdef KERBSIDE_SOURCE_DATA_DIR
  return std::filesystem::path(KERBSIDE_SOURCE_DATA_DIR) / "settings.json";
#else
  return "data/settings.json";
#endif
}

bool LoadServerSettings(const std::filesystem::path& file, ServerSettings& settings, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = file.string() + ": " + why;
    return false;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read");
  // With exceptions turned off here, a syntax error comes back as a discarded value, which the
  // next line tests.
  nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
  if (all.is_discarded() || !all.is_object()) return fail("is not a JSON object");
  auto rooms = all.find("rooms");
  // A file without a rooms section is valid and leaves the settings as the caller passed them.
  if (rooms == all.end()) return true;
  if (!rooms->is_object()) return fail("\"rooms\" is not an object");
  if (auto templates = rooms->find("templates"); templates != rooms->end()) {
    if (!templates->is_array()) return fail("\"rooms.templates\" is not a list");
    for (const auto& name : *templates) {
      if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
          name.get_ref<const std::string&>().size() > net::Limits::kTemplateBytes) {
        return fail("\"rooms.templates\" holds something that is not a template name");
      }
      settings.templates.insert(name.get<std::string>());
    }
  }
  if (auto maxRooms = rooms->find("maxRooms"); maxRooms != rooms->end()) {
    // The unsigned test turns away -1, 2.5 and "8"; zero passes it and is refused separately.
    if (!maxRooms->is_number_unsigned() || maxRooms->get<uint64_t>() == 0) return fail("\"rooms.maxRooms\" is not a count");
    settings.maxRooms = maxRooms->get<size_t>();
  }
  return true;
}

}  // namespace kerbside
