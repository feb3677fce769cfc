/*
 * Holds all settings in memory and writes the changed ones to the profile file in batches. Getters
 * read only the map; setters and deletions change it and note the key, and Commit later sends the
 * noted keys with their values of that moment. A failed commit keeps its notes, so the next one
 * sends them again. The static Prefs calls go to the most recently constructed store, which must
 * still be alive.
 */
#include "platform/store/SettingsStore.h"

#include <cassert>

#include "platform/engine/Debug.h"
#include "platform/store/ProfileFile.h"

namespace kerbside {
namespace {

// Not an owner: constructors set it and the destructor clears it.
SettingsStore* current = nullptr;

}  // namespace

// Without a file the store works in memory only, and Commit just drops its notes.
SettingsStore::SettingsStore() { current = this; }

SettingsStore::SettingsStore(const std::filesystem::path& file) : file_(std::make_unique<ProfileFile>(file)) {
  // Stored directly rather than through Put, so loaded values are not marked as changes to write
  // back.
  for (auto& [key, value] : file_->Load()) values_.insert_or_assign(std::move(key), std::move(value));
  current = this;
}

SettingsStore::~SettingsStore() {
  // The last chance to save: changes that fail to commit here are lost with the store.
  Commit();
  // A store created later may have taken over: if A is made, then B, destroying A leaves B
  // current.
  if (current == this) current = nullptr;
}

SettingsStore* SettingsStore::Current() { return current; }

// Points into the map instead of copying, so use the result before the map changes.
const StoredValue* SettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Kinds are not converted: a key stored as a float gives the fallback here. The other two getters
// follow the same rule.
int SettingsStore::GetInt(std::string_view key, int fallback) const {
  const StoredValue* v = Find(key);
  return v && v->kind() == StoredKind::Int ? std::get<int>(v->value) : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  const StoredValue* v = Find(key);
  return v && v->kind() == StoredKind::Float ? std::get<float>(v->value) : fallback;
}

std::string SettingsStore::GetString(std::string_view key, const std::string& fallback) const {
  const StoredValue* v = Find(key);
  return v && v->kind() == StoredKind::String ? std::get<std::string>(v->value) : fallback;
}

void SettingsStore::Put(std::string_view key, StoredValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // unchanged: nothing to commit
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  MarkDirty(key);
}

void SettingsStore::MarkDirty(std::string_view key) {
  // Looking first avoids building a string for a key already noted. As only the key is kept,
  // setting 1 and then 2 before a commit writes one row, with 2.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int value) { Put(key, {value}); }
void SettingsStore::SetFloat(std::string_view key, float value) { Put(key, {value}); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, {std::string(value)}); }

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // The key is no longer in the map, and Commit turns that into a deletion in the file.
  MarkDirty(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  // Earlier changes no longer matter once everything goes. Later ones are noted anew and written
  // after the clearing: DeleteAll followed by setting one key leaves just that row.
  dirty_.clear();
  clearAll_ = true;
}

std::vector<std::pair<std::string, StoredValue>> SettingsStore::Entries() const {
  std::vector<std::pair<std::string, StoredValue>> entries(values_.begin(), values_.end());
  // Sorting by key gives callers an order that does not depend on the map.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

bool SettingsStore::Commit() {
  if (dirty_.empty() && !clearAll_) return true;
  if (!file_) {
    dirty_.clear();
    clearAll_ = false;
    return true;
  }
  if (!file_->canSave()) return false;  // said once when the file was opened
  std::vector<ProfileFile::Change> changes;
  changes.reserve(dirty_.size());
  // Find gives null for a deleted key, which Write takes as a deletion. The pointers lead into
  // values_, which stays unchanged until Write returns.
  for (const std::string& key : dirty_) changes.push_back({key, Find(key)});
  if (auto error = file_->Write(clearAll_, changes)) {
    // canSave is asked again because Write itself may have just made the file read-only and logged
    // why. The flag limits the message to one per run of failures.
    if (!commitFailing_ && file_->canSave()) {
      Debug::LogError("The profile could not be saved (" + *error +
                      "); the changes are kept in memory and saving is retried every frame");
      commitFailing_ = true;
    }
    return false;
  }
  if (commitFailing_) {
    Debug::Log("The profile is saved again");
    commitFailing_ = false;
  }
  // Cleared only after success, so a failed write is repeated whole, including the clearing.
  dirty_.clear();
  clearAll_ = false;
  return true;
}

// A store without a file reports false, although it saves nothing.
bool SettingsStore::readOnly() const { return file_ && !file_->canSave(); }

// ---------------------------------------------------------------- Prefs

namespace {

// Each Prefs call passes through here, so a store must exist before the first one and outlive the
// last.
SettingsStore& Store() {
  assert(current && "no settings store is open");
  return *current;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) { return Store().GetInt(key, fallback); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Store().GetFloat(key, fallback); }
std::string Prefs::GetString(std::string_view key, const std::string& fallback) {
  return Store().GetString(key, fallback);
}
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace kerbside
