#pragma once
// Saving what the window shows as a PNG file (stb_image_write).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kerbside {

class Screenshot {
 public:
  // Writes `rgba` (width x height pixels, 4 bytes each, bottom row first as OpenGL reads
  // them) to `file`, top row first. Returns an empty string, or what went wrong.
  static std::string WritePng(const std::filesystem::path& file, int width, int height,
                              const std::vector<uint8_t>& rgba);
  // Reads the current OpenGL framebuffer and writes it.
  static std::string Capture(const std::filesystem::path& file, int width, int height);
  // A fresh name in `folder` from the local time: kerbside-YYYYMMDD-HHMMSS.png (with a
  // counter when taken twice in a second).
  static std::filesystem::path NameIn(const std::filesystem::path& folder);
};

}  // namespace kerbside
