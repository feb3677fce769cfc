/*
 * Picks the content and player data folders from explicit settings, environment variables and
 * fallbacks, in that order. A folder set through SetUserDataDir is held for the whole process and
 * affects later calls only.
 */
#include "platform/engine/Paths.h"

#include <cstdlib>
#include <system_error>

namespace kerbside {
namespace {

std::filesystem::path& ChosenDataDir() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

std::filesystem::path Paths::ContentDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("KERBSIDE_DATA"); env && *env) return env;
#ifdef KERBSIDE_SOURCE_DATA_DIR
  return KERBSIDE_SOURCE_DATA_DIR;
#else
  return "data";
#endif
}

std::filesystem::path Paths::UserDataDir(const std::string& overrideDir) {
  std::filesystem::path dir;
  if (!overrideDir.empty()) {
    dir = overrideDir;
  } else if (!ChosenDataDir().empty()) {
    dir = ChosenDataDir();
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "kerbside";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local" / "share" / "kerbside";
  } else {
    dir = "kerbside-data";
  }
  std::error_code ec;
  // The error_code overload reports failure without throwing, so the path is returned even when
  // the folder could not be created.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void Paths::SetUserDataDir(const std::filesystem::path& dir) { ChosenDataDir() = dir; }

}  // namespace kerbside
