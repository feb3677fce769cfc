#pragma once
// The profile file behind the settings store: one SQLite database in WAL mode with a
// table of typed values and a marker that says it is a Kerbside profile and of which
// version. Keys and values only ever reach SQL as bound parameters, with their exact byte
// lengths both ways, so a NUL inside a key or a string is kept like any other byte.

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
  // A profile that cannot be opened for writing is read read-only, and so is one written
  // by a newer version of the game; either is said once in the log, and the file is then
  // never written.
  std::vector<std::pair<std::string, StoredValue>> Load();
  // Writes one transaction: everything cleared first if asked, then each change.
  // Returns the error text when the write failed; nothing of it is then kept in the file.
  // When the file could not be opened at all, each write tries again, but never writes
  // over a file that holds values Load did not read.
  std::optional<std::string> Write(bool clearAll, const std::vector<Change>& changes);

  // False once the file is known never to be written in this process: opened read-only,
  // from a newer version, or holding values that were not read.
  bool canSave() const { return !readOnly_; }
  const std::filesystem::path& path() const { return path_; }
  // Where the last damaged file was moved to (empty if none was).
  const std::filesystem::path& movedAsideTo() const { return movedAside_; }

 private:
  enum class OpenResult { Ok, Damaged, Unavailable };
  // How a connection is opened: for writing (creating the file), for reading, or for
  // reading a file whose side files cannot be made (a read-only folder).
  enum class Access { Write, Read, Immutable };
  OpenResult TryOpen(Access access, std::vector<std::pair<std::string, StoredValue>>* values, std::string& reason);
  OpenResult ReadValues(std::vector<std::pair<std::string, StoredValue>>* values, std::string& reason);
  bool Prepare(std::string& reason);
  void Close();
  void MoveAside(const std::string& reason);
  // Closes the file for good: nothing is written to it from now on.
  void KeepReadOnly(const std::string& why);
  std::string NewerText() const;

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  bool writable_ = false;  // the open connection may write
  bool newer_ = false;     // the open file was written by a newer version
  std::string version_;    // its version text, for the message
  bool readOnly_ = false;  // never write the file again
};

}  // namespace kerbside
