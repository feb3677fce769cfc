#pragma once
// The room server's log: one line per event, "2026-01-31 12:00:00.123 [info] text", to a
// file, to standard error, or nowhere (tests, benchmarks). Lines are written whole under a
// lock, so a log may be shared by threads.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kerbside {

class ServerLog {
 public:
  enum class Sink { None, StandardError, File };

  // Logs nowhere until Open or UseStandardError.
  ServerLog() = default;
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // Appends to `path`; false (and the log keeps its sink) if the file cannot be opened.
  bool Open(const std::string& path);
  void UseStandardError();
  // Keeps the last lines in memory as well (tests read them).
  void KeepLines(bool keep) { keep_ = keep; }

  void Info(std::string_view text) { Write("info", text); }
  void Warning(std::string_view text) { Write("warn", text); }

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view fragment) const;

 private:
  void Write(const char* level, std::string_view text);

  mutable std::mutex mutex_;
  std::FILE* file_ = nullptr;
  Sink sink_ = Sink::None;
  bool keep_ = false;
  std::vector<std::string> lines_;
};

}  // namespace kerbside
