#pragma once
// The persistent settings store: int, float and string values under string keys. A key
// holds one type; reading an absent key, or a key of another type, returns the caller's
// default. Writes land in memory at once and the changed keys are committed to the profile
// file at the end of every frame in one transaction, and at shutdown. A failed commit is
// logged once and retried next frame, so no write is lost while the process lives. A profile
// that cannot be written, or that a newer version wrote, is read and then never written:
// the game plays on from memory and cannot save.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/store/StoredValue.h"

namespace kerbside {

class ProfileFile;

class SettingsStore : public EngineSystem {
 public:
  // A store that keeps nothing after the process ends (tests).
  SettingsStore();
  // A store backed by the profile file at `file` (created when missing; a damaged file is
  // moved aside and a fresh profile starts).
  explicit SettingsStore(const std::filesystem::path& file);
  ~SettingsStore() override;

  // The store the game's code reads and writes (the newest one created).
  static SettingsStore* Current();

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& fallback = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key and value, sorted by key (dumps).
  std::vector<std::pair<std::string, StoredValue>> Entries() const;
  const StoredValue* Find(std::string_view key) const;

  // Writes the changed keys now. Returns false when the write failed (it is kept for retry).
  bool Commit();
  bool persistent() const { return file_ != nullptr; }
  // True when the profile file is never written again in this process: changes then last
  // only until the game ends.
  bool readOnly() const;
  size_t pendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

  void EndOfFrame() override { Commit(); }
  void Shutdown() override { Commit(); }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void Put(std::string_view key, StoredValue value);
  void MarkDirty(std::string_view key);

  std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>> values_;
  std::set<std::string, std::less<>> dirty_;
  bool clearAll_ = false;
  bool commitFailing_ = false;  // the failure has been logged; say so again when it clears
  std::unique_ptr<ProfileFile> file_;
};

// The game's access to the current settings store.
struct Prefs {
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, const std::string& fallback = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace kerbside
