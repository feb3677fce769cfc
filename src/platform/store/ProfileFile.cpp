#include "platform/store/ProfileFile.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

constexpr const char* kFormat = "kerbside-profile";
constexpr const char* kVersion = "1";

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text.empty() ? sqlite3_errstr(rc) : text;
}

// Runs statements that return nothing; returns the SQLite code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

ProfileFile::ProfileFile(std::filesystem::path file) : path_(std::move(file)) {}

ProfileFile::~ProfileFile() { Close(); }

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
  OpenResult result = TryOpen(&values, reason);
  if (result == OpenResult::Damaged) {
    MoveAside(reason);
    values.clear();
    result = TryOpen(&values, reason);
  }
  if (result != OpenResult::Ok) {
    Debug::LogError("The profile " + path_.string() + " cannot be opened (" + reason +
                    "); playing on with values kept in memory");
    Close();
  }
  return values;
}

ProfileFile::OpenResult ProfileFile::TryOpen(std::vector<std::pair<std::string, StoredValue>>* values,
                                             std::string& reason) {
  Close();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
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

  // journal_mode is the first statement that reads the file, so it meets a foreign file first.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc);
  if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);

  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc);
  if (check != "ok") {
    reason = "is damaged (integrity check: " + check + ")";
    return OpenResult::Damaged;
  }

  int tables = 0;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) tables = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail(rc);

  if (tables == 0) {
    // A new (or empty) file: make it a profile.
    rc = Exec(db_,
              "BEGIN;"
              "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
              "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
              "COMMIT;");
    if (rc != SQLITE_OK) {
      Exec(db_, "ROLLBACK");
      return fail(rc);
    }
    rc = sqlite3_prepare_v2(db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)", -1, &stmt, nullptr);
    for (auto [key, value] : {std::pair{"format", kFormat}, std::pair{"version", kVersion}}) {
      if (rc != SQLITE_OK) break;
      sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, value, -1, SQLITE_STATIC);
      rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return fail(rc);
  } else {
    std::string format;
    rc = sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'format'", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      format = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (format != kFormat) {
      reason = "is not a Kerbside profile";
      return OpenResult::Damaged;
    }
  }

  rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return IsDamage(rc) ? fail(rc) : (reason = "is not a Kerbside profile", OpenResult::Damaged);
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    switch (sqlite3_column_int(stmt, 1)) {
      case 0: values->push_back({key, {sqlite3_column_int(stmt, 2)}}); break;
      case 1: values->push_back({key, {static_cast<float>(sqlite3_column_double(stmt, 2))}}); break;
      case 2: {
        const unsigned char* text = sqlite3_column_text(stmt, 2);
        values->push_back({key, {std::string(text ? reinterpret_cast<const char*>(text) : "")}});
        break;
      }
      default: Debug::LogWarning("The profile holds a value of unknown kind under '" + key + "'; it is skipped");
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(rc);

  sqlite3_busy_timeout(db_, 0);  // a frame never waits on the file; a busy commit is retried
  return Prepare(reason) ? OpenResult::Ok : OpenResult::Unavailable;
}

bool ProfileFile::Prepare(std::string& reason) {
  int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                              &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
  if (rc != SQLITE_OK) reason = ErrorText(db_, rc);
  return rc == SQLITE_OK;
}

void ProfileFile::MoveAside(const std::string& reason) {
  Close();
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path aside = path_.string() + ".damaged-" + stamp;
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = path_.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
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
  if (!db_) {
    std::vector<std::pair<std::string, StoredValue>> ignored;
    std::string reason;
    // The file was unusable at start-up; try again, never overwriting a file that has data.
    if (TryOpen(&ignored, reason) != OpenResult::Ok) {
      Close();
      return reason;
    }
  }
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return ErrorText(db_, rc);
  if (clearAll && (rc = Exec(db_, "DELETE FROM prefs")) != SQLITE_OK) {
    std::string error = ErrorText(db_, rc);
    Exec(db_, "ROLLBACK");
    return error;
  }
  for (const Change& change : changes) {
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
    Exec(db_, "ROLLBACK");
    return error;
  }
  return std::nullopt;
}

}  // namespace kerbside
