/*
 * Stores scene entries in a map ordered by build index, and finds them by index or by name.
 */
#include "platform/engine/BuildSettings.h"

namespace kerbside {

// Adding an index that is already present replaces its entry.
void BuildSettings::Add(int buildIndex, std::string name, SceneBuilder builder) {
  entries_[buildIndex] = Entry{buildIndex, std::move(name), std::move(builder)};
}

const BuildSettings::Entry* BuildSettings::Find(int buildIndex) const {
  auto it = entries_.find(buildIndex);
  return it == entries_.end() ? nullptr : &it->second;
}

// Scans in index order, so the lowest build index wins when two scenes share a name.
const BuildSettings::Entry* BuildSettings::Find(std::string_view name) const {
  for (const auto& [index, entry] : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace kerbside
