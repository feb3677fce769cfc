#pragma once
// The rules for player and room names: spaces trimmed at both ends, then 1 to 24
// characters of well-formed UTF-8 with no control characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kerbside::net {

// The trimmed name when it follows the rules, else nothing.
std::optional<std::string> CleanName(std::string_view raw);

// The number of characters in well-formed UTF-8 without control characters, or nothing.
std::optional<size_t> PrintableCharacters(std::string_view text);
// Whether `text` is well-formed UTF-8 (control characters allowed): what a JSON text holds.
bool ValidUtf8(std::string_view text);

}  // namespace kerbside::net
