#pragma once
// The debug log: plain lines to a sink (standard error, a file or nowhere) and to an
// in-memory capture that tests and the scenario runner read back.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kerbside {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  // Where lines are echoed besides the capture. nullptr keeps them in the capture only.
  static void SetSink(std::FILE* sink);
  static std::FILE* sink();

  // Lines captured since the last Clear, oldest first.
  static const std::vector<LogLine>& Captured();
  static std::vector<std::string> CapturedTexts();
  static bool Contains(std::string_view fragment);
  static void ClearCapture();
  // Lines captured at or after a mark taken earlier; lets several readers share the capture.
  static size_t Mark();
  static std::vector<std::string> TextsSince(size_t mark);

 private:
  static void Write(LogLevel level, std::string_view text);
};

}  // namespace kerbside
