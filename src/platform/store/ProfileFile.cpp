/*
 * Keeps the game's settings in an SQLite file and decides, at each opening, whether that file may
 * be written, only read, or has to be replaced. Load goes through TryOpen, which checks the file,
 * reads its values and, for a writable one, leaves the connection open with two prepared
 * statements for Write. Damaged files are renamed and retried once, while files that cannot be
 * written fall back to read-only attempts. The connection, its statements and the writable and
 * newer flags are shared state that TryOpen resets at its start. Once the read-only flag is set,
 * Write refuses before touching SQLite.
 */
#include "platform/store/ProfileFile.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

constexpr const char* kFormat = "kerbside-profile";
// The layout version this game writes; a profile of a higher version is never written.
constexpr int kVersion = 1;
// The same number as kVersion, as text for the meta table and for messages; change the two
// together.
constexpr const char* kVersionText = "1";

// Extended SQLite codes keep the primary code in their low byte, so masking catches the variants
// too: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The connection's message describes its latest call, so fetch it before running anything else on
// that connection. Without a handle only the general text for the code is available.
std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text.empty() ? sqlite3_errstr(rc) : text;
}

// Runs statements that return nothing; returns the SQLite code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A text column with its exact length: a NUL inside is kept.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its byte count because fetching may convert the value and change
  // its size. An SQL NULL gives a null pointer and becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// A version text as a number, if it is one.
std::optional<int> VersionNumber(const std::string& text) {
  int version = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
  // from_chars accepts a leading number and stops there, so the end check is what rejects a text
  // such as "1a". A number too large for int also gives no version.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return version;
}

// One value of the meta table ("" when absent).
std::string ReadMeta(sqlite3* db, const char* key) {
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  // Preparing fails when there is no meta table, as in some other program's database; the value
  // then stays empty and finalizing the null statement does nothing.
  if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) value = ColumnText(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return value;
}

// A file path as the path of a file: URI, with the characters a URI gives meaning escaped.
std::string UriPath(const std::string& path) {
  std::string uri;
  // The unsigned type keeps bytes above 127 from turning negative, which isalnum does not allow
  // and which would print more than two hex digits. A space becomes %20 and a question mark %3F,
  // so the latter cannot start the URI's query part.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path file) : path_(std::move(file)) {}

ProfileFile::~ProfileFile() { Close(); }

// Statements go first, since sqlite3_close refuses to close a connection that still has some.
// Nulling the pointers makes repeated calls harmless, and TryOpen relies on that by calling this
// every time.
void ProfileFile::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

std::vector<std::pair<std::string, StoredValue>> ProfileFile::Load() {
  std::vector<std::pair<std::string, StoredValue>> values;
  std::string reason;
  OpenResult result = TryOpen(Access::Write, &values, reason);
  // Tried once only: with the damaged file renamed, the second attempt creates a new one at the
  // same path. If the rename failed, it meets the same file again and the failure is handled
  // below.
  if (result == OpenResult::Damaged) {
    MoveAside(reason);
    values.clear();
    result = TryOpen(Access::Write, &values, reason);
  }
  // A file that does not exist and could not be created has nothing to read, so the read-only
  // attempts are skipped for it.
  if (result == OpenResult::Unavailable && std::filesystem::exists(path_)) {
    // A profile that cannot be written (a read-only folder or file) is still the player's:
    // read it, so that the game shows it rather than first-run values.
    const std::string writeReason = reason;
    // The ordinary read comes first because it still respects locks and the side files; the
    // immutable one ignores both and is the last resort. Values are cleared each time because a
    // failed attempt may have added some.
    for (Access access : {Access::Read, Access::Immutable}) {
      values.clear();
      if ((result = TryOpen(access, &values, reason)) == OpenResult::Ok) break;
    }
    // The player should hear why saving is impossible, not why the first of the read attempts
    // failed.
    if (result == OpenResult::Ok) reason = writeReason;
  }
  if (result != OpenResult::Ok) {
    Debug::LogError("The profile " + path_.string() + " cannot be opened (" + reason +
                    "); playing on with values kept in memory");
    // readOnly_ stays false here, so with db_ null each later Write tries to open the file again.
    Close();
  } else if (newer_) {
    KeepReadOnly(NewerText());
  } else if (!writable_) {
    // The reason can be empty because SQLite may open a protected file read-only without an error,
    // even when asked for read and write.
    KeepReadOnly("cannot be written (" + (reason.empty() ? std::string("the file is write-protected") : reason) +
                 "), so it was opened read-only");
  }
  return values;
}

void ProfileFile::KeepReadOnly(const std::string& why) {
  Close();
  readOnly_ = true;
  const std::string text =
      "The profile " + path_.string() + " " + why + "; the game cannot save, and changes last only until it ends";
  // A newer profile is as it should be, only not for this game: a warning, not an error.
  if (newer_) {
    Debug::LogWarning(text);
  } else {
    Debug::LogError(text);
  }
}

std::string ProfileFile::NewerText() const {
  // A version "2" gets the first wording; a text that is not a number, such as "x", gets the
  // second.
  return (VersionNumber(version_) ? "was written by a newer version of Kerbside (profile version " + version_
                                  : "has a profile version this game does not know (\"" + version_ + "\"") +
         ", this game knows up to " + kVersionText + "), so it was opened read-only";
}

// Opens the file and takes it through its checks in a fixed order: readable, marked as a profile,
// known version, intact, then values. Values are appended, so callers pass an empty list or clear
// it. After a failure the connection may still be open, and the next Close releases it.
ProfileFile::OpenResult ProfileFile::TryOpen(Access access, std::vector<std::pair<std::string, StoredValue>>* values,
                                             std::string& reason) {
  Close();
  writable_ = newer_ = false;
  version_.clear();
  std::string name = path_.string();
  int flags = SQLITE_OPEN_READONLY;
  if (access == Access::Write) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access == Access::Immutable) {
    // Promises SQLite that nothing changes the file, so it needs no lock or side files.
    name = "file:" + UriPath(name) + "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it carries the detailed
    // message.
    reason = ErrorText(db_, rc);
    return OpenResult::Unavailable;
  }
  auto fail = [&](int code) {
    if (!IsDamage(code)) {
      reason = ErrorText(db_, code);
      return OpenResult::Unavailable;
    }
    reason = "is damaged (" + ErrorText(db_, code) + ")";
    return OpenResult::Damaged;
  };

  // The first statement that reads the file, so it meets a foreign or damaged file first.
  sqlite3_stmt* stmt = nullptr;
  int tables = 0;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
  // A count query yields exactly one row, so SQLITE_ROW is the success code here. Zero tables
  // marks a new or empty file, which is filled in further down.
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) tables = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc);

  if (tables > 0) {
    if (ReadMeta(db_, "format") != kFormat) {
      reason = "is not a Kerbside profile";
      return OpenResult::Damaged;
    }
    // A version this game does not know (newer, or unreadable) is never written: its
    // values may mean more than this game can tell.
    version_ = ReadMeta(db_, "version");
    std::optional<int> version = VersionNumber(version_);
    // With kVersion at 1, "1" is known, while "2" and "x" both count as newer.
    newer_ = !version || *version > kVersion;
  }
  // Asking SQLite again is needed because an opening for writing may have quietly become
  // read-only.
  writable_ = access == Access::Write && sqlite3_db_readonly(db_, "main") == 0 && !newer_;

  if (writable_) {
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    // In WAL mode this skips a disk sync at each commit: a power cut may lose the latest commits
    // but does not corrupt the file. The setting belongs to the connection, so each opening
    // repeats it.
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  }

  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  // The first row is either "ok" or the first problem found, which is enough to decide.
  std::string check = rc == SQLITE_ROW ? ColumnText(stmt, 0) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc);
  if (check != "ok") {
    reason = "is damaged (integrity check: " + check + ")";
    return OpenResult::Damaged;
  }

  if (tables == 0) {
    if (!writable_) return OpenResult::Ok;  // an empty file: nothing to read
    // A new (or empty) file: make it a profile.
    rc = Exec(db_,
              "BEGIN;"
              "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
              "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
              "COMMIT;");
    if (rc != SQLITE_OK) {
      // sqlite3_exec stops at the first failing statement, which can leave the transaction open.
      Exec(db_, "ROLLBACK");
      return fail(rc);
    }
    rc = sqlite3_prepare_v2(db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)", -1, &stmt, nullptr);
    // rc carries the result of the prepare into the loop and each insert's result out of it;
    // SQLITE_DONE is mapped to SQLITE_OK so that one check after the loop covers everything.
    for (auto [key, value] : {std::pair{"format", kFormat}, std::pair{"version", kVersionText}}) {
      if (rc != SQLITE_OK) break;
      sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, value, -1, SQLITE_STATIC);
      rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(rc);
  }

  OpenResult read = ReadValues(values, reason);
  if (read != OpenResult::Ok) {
    // Damage is tolerated only for a newer version, where a missing or different prefs table may
    // be normal; a file that cannot be read at all still fails.
    if (!newer_ || read == OpenResult::Unavailable) return read;
    // A newer layout may keep its values elsewhere: play on with what was read.
    Debug::LogWarning("The profile's values could not all be read (" + reason + ")");
  }
  if (!writable_) return OpenResult::Ok;
  sqlite3_busy_timeout(db_, 0);  // a frame never waits on the file; a busy commit is retried
  // Comes last because the statements can only be prepared once the prefs table exists.
  return Prepare(reason) ? OpenResult::Ok : OpenResult::Unavailable;
}

ProfileFile::OpenResult ProfileFile::ReadValues(std::vector<std::pair<std::string, StoredValue>>* values,
                                                std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    // A missing prefs table or column is an ordinary SQL error rather than corruption, so it gets
    // its own wording; both lead to the same result.
    reason = IsDamage(rc) ? "is damaged (" + ErrorText(db_, rc) + ")" : "is not a Kerbside profile";
    return OpenResult::Damaged;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = ColumnText(stmt, 0);
    // These numbers have to match the StoredKind values that Write stores, which makes the enum's
    // numbering part of the file format.
    switch (sqlite3_column_int(stmt, 1)) {
      case 0: values->push_back({key, {sqlite3_column_int(stmt, 2)}}); break;
      // Write widens the float to double, and narrowing it here gives back the same float.
      case 1: values->push_back({key, {static_cast<float>(sqlite3_column_double(stmt, 2))}}); break;
      case 2: values->push_back({key, {ColumnText(stmt, 2)}}); break;
      // Only the copy in memory lacks the value: its row stays in the file until that key is
      // written or deleted, or everything is cleared.
      default: Debug::LogWarning("The profile holds a value of unknown kind under '" + key + "'; it is skipped");
    }
  }
  sqlite3_finalize(stmt);
  // The loop ends on any code but a row, so the end of the data has to be told apart from a read
  // error.
  if (rc == SQLITE_DONE) return OpenResult::Ok;
  reason = ErrorText(db_, rc);
  if (!IsDamage(rc)) return OpenResult::Unavailable;
  reason = "is damaged (" + reason + ")";
  return OpenResult::Damaged;
}

// Both statements live as long as the connection and are reused for each change. The upsert
// replaces a row through the primary key on key, so a key never has two rows.
bool ProfileFile::Prepare(std::string& reason) {
  int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                              &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
  if (rc != SQLITE_OK) reason = ErrorText(db_, rc);
  return rc == SQLITE_OK;
}

void ProfileFile::MoveAside(const std::string& reason) {
  // The file is released first, since some platforms refuse to rename an open file.
  Close();
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path aside = path_.string() + ".damaged-" + stamp;
  // Two moves within one second would share a name; the second gets "-2" at the end, the next
  // "-3".
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = path_.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  // SQLite finds these files by the database's name. Moving them under the new name keeps unsaved
  // pages with the damaged file and keeps the fresh profile from meeting an old log.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = path_.string() + suffix;
    std::error_code ignored;
    if (std::filesystem::exists(side)) std::filesystem::rename(side, aside.string() + suffix, ignored);
  }
  if (ec) {
    Debug::LogError("The profile " + path_.string() + " " + reason + " and could not be moved aside (" + ec.message() +
                    ")");
    return;
  }
  movedAside_ = aside;
  Debug::LogError("The profile " + path_.string() + " " + reason + "; it was moved to " + aside.string() +
                  " and a fresh profile was started");
}

std::optional<std::string> ProfileFile::Write(bool clearAll, const std::vector<Change>& changes) {
  if (readOnly_) return "the profile is open read-only";
  if (!db_) {
    // The file was unusable at start-up; try again, but never write over values that the
    // game did not read: what it holds in memory started from first-run defaults.
    std::vector<std::pair<std::string, StoredValue>> found;
    std::string reason;
    // A damaged file is only reported here, not moved aside; Load alone does that.
    if (TryOpen(Access::Write, &found, reason) != OpenResult::Ok) {
      Close();
      return reason;
    }
    // A file just created by this attempt is writable and has no values, so it passes and the
    // write goes on below. One found value is enough to give up saving for good.
    if (newer_ || !writable_ || !found.empty()) {
      KeepReadOnly(newer_       ? NewerText()
                   : !writable_ ? "cannot be written"
                                : "now holds values that were not read when the game started, so it is left untouched");
      return "the profile is open read-only";
    }
  }
  // Takes the write lock at once, so a busy file shows here, before any change, instead of halfway
  // through.
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return ErrorText(db_, rc);
  if (clearAll && (rc = Exec(db_, "DELETE FROM prefs")) != SQLITE_OK) {
    // Copied before the rollback, which would replace the connection's message.
    std::string error = ErrorText(db_, rc);
    Exec(db_, "ROLLBACK");
    return error;
  }
  for (const Change& change : changes) {
    // Deleting a key that has no row also ends in SQLITE_DONE, so a key set and deleted between
    // two commits is no error.
    sqlite3_stmt* stmt = change.value ? upsert_ : erase_;
    sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
    if (change.value) {
      const StoredValue& v = *change.value;
      sqlite3_bind_int(stmt, 2, static_cast<int>(v.kind()));
      switch (v.kind()) {
        case StoredKind::Int: sqlite3_bind_int(stmt, 3, std::get<int>(v.value)); break;
        case StoredKind::Float: sqlite3_bind_double(stmt, 3, std::get<float>(v.value)); break;
        case StoredKind::String: {
          const std::string& s = std::get<std::string>(v.value);
          sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
          break;
        }
      }
    }
    rc = sqlite3_step(stmt);
    // A statement must be reset before it can be bound again, and clearing the bindings lets go of
    // the copied key and text. rc still holds the step's result.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
      std::string error = ErrorText(db_, rc);
      Exec(db_, "ROLLBACK");
      return error;
    }
  }
  rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    std::string error = ErrorText(db_, rc);
    // A commit that fails because the file is busy leaves the transaction open, and the next BEGIN
    // would then fail.
    Exec(db_, "ROLLBACK");
    return error;
  }
  return std::nullopt;
}

}  // namespace kerbside
