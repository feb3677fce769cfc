/*
 * Turns the pixels in OpenGL's back buffer into a PNG on disk. Capture reads the pixels and hands
 * them to WritePng, which checks the size, turns the rows over and reports failure as text. NameIn
 * only picks a file name and touches no pixels.
 */
#include "platform/render/window/Screenshot.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "platform/render/window/Gl.h"

namespace kerbside {

std::string Screenshot::WritePng(const std::filesystem::path& file, int width, int height,
                                 const std::vector<uint8_t>& rgba) {
  // Checked before the casts below, where a negative size would become a huge one. Capture clamps
  // only its buffer, so a bad size ends here.
  if (width <= 0 || height <= 0) return "the window has no pixels";
  const size_t row = static_cast<size_t>(width) * 4;
  if (rgba.size() < row * static_cast<size_t>(height)) return "the picture is smaller than its size says";
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  // OpenGL reads the bottom row first; PNG wants the top row first.
  const auto* last = rgba.data() + row * static_cast<size_t>(height - 1);
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  // With a height of 3, output rows 0, 1 and 2 come from source rows 2, 1 and 0.
  for (int y = 0; y < height; ++y) std::copy_n(last - row * static_cast<size_t>(y), row, flipped.data() + row * static_cast<size_t>(y));
  // The window's alpha means nothing in a picture: make every pixel opaque.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
    return fmt::format("cannot write {}", file.string());
  }
  return "";
}

std::string Screenshot::Capture(const std::filesystem::path& file, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer is undefined after a swap, so a capture belongs between drawing and swapping.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return WritePng(file, width, height, pixels);
}

std::filesystem::path Screenshot::NameIn(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path file = folder / fmt::format("kerbside-{}.png", stamp);
  // A second picture in the same second ends in -2, the next in -3.
  for (int n = 2; std::filesystem::exists(file); ++n) file = folder / fmt::format("kerbside-{}-{}.png", stamp, n);
  return file;
}

}  // namespace kerbside
