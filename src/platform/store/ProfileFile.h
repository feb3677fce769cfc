#pragma once
// The profile file behind the settings store: one SQLite database in WAL mode with a
// table of typed values and a marker that says it is a Kerbside profile. Keys and values
// only ever reach SQL as bound parameters.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kerbside {

class ProfileFile {
 public:
  struct Change {
    std::string key;
    const StoredValue* value;  // nullptr: the key was deleted
  };

  explicit ProfileFile(std::filesystem::path file);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // Reads every stored value. A damaged file, or one that is not a Kerbside profile, is
  // renamed aside (with a logged message) and a fresh profile is started in its place.
  std::vector<std::pair<std::string, StoredValue>> Load();
  // Writes one transaction: everything cleared first if asked, then each change.
  // Returns the error text when the write failed; nothing of it is then kept in the file.
  std::optional<std::string> Write(bool clearAll, const std::vector<Change>& changes);

  const std::filesystem::path& path() const { return path_; }
  // Where the last damaged file was moved to (empty if none was).
  const std::filesystem::path& movedAsideTo() const { return movedAside_; }

 private:
  enum class OpenResult { Ok, Damaged, Unavailable };
  OpenResult TryOpen(std::vector<std::pair<std::string, StoredValue>>* values, std::string& reason);
  bool Prepare(std::string& reason);
  void Close();
  void MoveAside(const std::string& reason);

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace kerbside
