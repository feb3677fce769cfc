#pragma once
// Reading a scenario script a line at a time with bounded memory: a line longer
// than the limit is skipped rather than gathered, input that is not text ends
// the script, and a failed read is told apart from the end of the input.

#include <cstddef>
#include <istream>
#include <string>

namespace kerbside {
namespace runner {

class ScriptReader {
 public:
  // The longest line a script may hold, in bytes.
  static constexpr size_t kLongestLine = size_t{1} << 20;

  enum class Result {
    Line,     // `line` holds the next line, without its line break
    TooLong,  // the line was longer than kLongestLine; it was skipped to its end
    NotText,  // a NUL byte: the input is no script; nothing more is read
    Failed,   // the input could not be read; error() says why
    End,      // no more input
  };

  explicit ScriptReader(std::istream& in) : in_(in) {}

  Result Next(std::string& line);
  const std::string& error() const { return error_; }

 private:
  std::istream& in_;
  std::string error_;
  bool over_ = false;
};

}  // namespace runner
}  // namespace kerbside
