#pragma once
// The room server's part of the settings file: "rooms.templates", the networked templates
// clients may make, and optional "rooms.maxRooms".

#include <filesystem>
#include <string>

#include "server/RoomLogic.h"

namespace kerbside {

// Reads `file` into `settings`; false with the reason in `error` when the file cannot be
// read or its rooms section is not as described. A missing template list leaves none allowed.
bool LoadServerSettings(const std::filesystem::path& file, ServerSettings& settings, std::string* error);

// The settings file of the content folder: $KERBSIDE_DATA/settings.json, else the source tree's.
std::filesystem::path DefaultSettingsFile();

}  // namespace kerbside
