/*
 * Records each log line in a bounded in-memory capture and echoes it to the sink, if one is set.
 * The public log calls differ only in level and meet in Write. Readers can take a Mark and later
 * ask TextsSince for what followed; marks count lines from the start of the run, so `dropped` must
 * grow whenever lines leave the capture.
 */
#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

constexpr size_t kMaxCapturedLines = 200000;

struct LogState {
  std::FILE* sink = stderr;
  std::vector<LogLine> lines;
  size_t dropped = 0;  // lines cleared away; keeps marks meaningful across clears
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::SetSink(std::FILE* sink) { State().sink = sink; }
std::FILE* Debug::sink() { return State().sink; }

const std::vector<LogLine>& Debug::Captured() { return State().lines; }

// The dropped count is the mark of the oldest line still held, so this returns the whole capture.
std::vector<std::string> Debug::CapturedTexts() { return TextsSince(State().dropped); }

bool Debug::Contains(std::string_view fragment) {
  for (const LogLine& line : State().lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Debug::ClearCapture() {
  // Count the lines before clearing them, or earlier marks would point too far ahead.
  State().dropped += State().lines.size();
  State().lines.clear();
}

// With 100 lines dropped and 5 held the mark is 105. After a clear, dropped is 105 too, so that
// mark starts at the next line written.
size_t Debug::Mark() { return State().dropped + State().lines.size(); }

std::vector<std::string> Debug::TextsSince(size_t mark) {
  LogState& s = State();
  std::vector<std::string> out;
  // A mark older than the oldest line held starts at index 0; lines dropped since then cannot be
  // returned.
  size_t first = mark > s.dropped ? mark - s.dropped : 0;
  for (size_t i = first; i < s.lines.size(); ++i) out.push_back(s.lines[i].text);
  return out;
}

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.lines.size() >= kMaxCapturedLines) {
    // A long run keeps the newer half; marks taken earlier still count from the start.
    size_t drop = s.lines.size() / 2;
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
    s.dropped += drop;
  }
  s.lines.push_back({level, std::string(text)});
  if (s.sink) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(s.sink, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    // Flushing each line keeps the log current even if the program stops abruptly.
    std::fflush(s.sink);
  }
}

}  // namespace kerbside
