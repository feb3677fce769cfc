#include "app/runner/ScriptReader.h"

#include <ios>
#include <streambuf>

namespace kerbside {
namespace runner {

ScriptReader::Result ScriptReader::Next(std::string& line) {
  line.clear();
  if (over_) return Result::End;
  std::streambuf* in = in_.rdbuf();
  bool tooLong = false;
  bool any = false;
  try {
    // The stream's buffer directly: a failed read throws from it rather than looking
    // like the end of the input.
    for (int c = in ? in->sbumpc() : EOF; c != EOF; c = in->sbumpc()) {
      any = true;
      if (c == '\n') return tooLong ? Result::TooLong : Result::Line;
      if (c == '\0') {
        over_ = true;
        return Result::NotText;
      }
      if (tooLong) continue;
      if (line.size() == kLongestLine) {
        tooLong = true;
        line.clear();
        line.shrink_to_fit();
        continue;
      }
      line.push_back(static_cast<char>(c));
    }
  } catch (const std::ios_base::failure& e) {
    over_ = true;
    error_ = e.code().message();
    return Result::Failed;
  } catch (const std::exception& e) {
    over_ = true;
    error_ = e.what();
    return Result::Failed;
  }
  over_ = true;
  if (in_.bad()) {
    error_ = "the input stream failed";
    return Result::Failed;
  }
  if (!any) return Result::End;
  return tooLong ? Result::TooLong : Result::Line;  // a last line without a line break
}

}  // namespace runner
}  // namespace kerbside
