/*
 * Builds one stamped line per message and writes it to the current sink, with an optional copy
 * kept in memory. The mutex covers the sink, the file handle and the kept lines while they are
 * written or read. The text and its time are made before the lock is taken, so lines from two
 * threads can land slightly out of time order.
 */
#include "server/ServerLog.h"

#include <chrono>
#include <ctime>

namespace kerbside {
namespace {

constexpr size_t kKeptLines = 10000;

std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The remainder drops the whole seconds: 1700000000123 ms leaves 123.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // Fills a local struct, so threads logging at once share no static buffer.
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

ServerLog::~ServerLog() {
  if (file_) std::fclose(file_);
}

bool ServerLog::Open(const std::string& path) {
  // Opened before anything is replaced, so a failure leaves the previous file and sink working.
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) return false;
  std::lock_guard lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = file;
  sink_ = Sink::File;
  return true;
}

void ServerLog::UseStandardError() {
  std::lock_guard lock(mutex_);
  sink_ = Sink::StandardError;
}

void ServerLog::Write(const char* level, std::string_view text) {
  std::string line = Timestamp() + " [" + level + "] ";
  line.append(text);
  std::lock_guard lock(mutex_);
  if (keep_) {
    // At 10000 lines the oldest 5000 go in one step, so the vector is not shifted for each new
    // line.
    if (lines_.size() >= kKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kKeptLines / 2);
    lines_.push_back(line);
  }
  std::FILE* out = sink_ == Sink::File ? file_ : sink_ == Sink::StandardError ? stderr : nullptr;
  if (out) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
}

std::vector<std::string> ServerLog::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool ServerLog::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const std::string& line : lines_) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kerbside
