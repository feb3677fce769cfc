#pragma once
// Reads data/values.json into the shared value assets: the values the remote configuration
// may overwrite by name. A value of the wrong kind is reported and left out.

#include <filesystem>

namespace kerbside {

struct GameAssets;

// Adds every value of `file` to `assets` (an asset already there keeps its value).
void LoadValueAssets(GameAssets& assets, const std::filesystem::path& file);

}  // namespace kerbside
