#include "platform/net/wire/NameRules.h"

#include <cstdint>

#include "platform/net/wire/Protocol.h"

namespace kerbside::net {

namespace {

// Counts the characters of well-formed UTF-8, refusing control characters unless allowed.
std::optional<size_t> Characters(std::string_view text, bool allowControls) {
  size_t count = 0;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    uint32_t code = 0;
    size_t length = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07;
      length = 4;
    } else {
      return std::nullopt;  // a stray continuation byte or an invalid lead
    }
    if (i + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
    // Control characters: C0, DEL, C1, and the line and paragraph separators.
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
    if (control && !allowControls) return std::nullopt;
    i += length;
    ++count;
  }
  return count;
}

}  // namespace

std::optional<size_t> PrintableCharacters(std::string_view text) { return Characters(text, false); }

bool ValidUtf8(std::string_view text) { return Characters(text, true).has_value(); }

std::optional<std::string> CleanName(std::string_view raw) {
  const size_t first = raw.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const size_t last = raw.find_last_not_of(" \t\r\n");
  std::string_view name = raw.substr(first, last - first + 1);
  std::optional<size_t> characters = PrintableCharacters(name);
  if (!characters || *characters < 1 || *characters > Limits::kNameCharacters) return std::nullopt;
  return std::string(name);
}

}  // namespace kerbside::net
