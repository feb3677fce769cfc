/*
 * Splits the text into host and port and checks each by its characters alone, with no name lookup.
 * Each refusal goes through Fail and yields no address, so a returned value has passed both
 * checks.
 */
#include "platform/net/wire/ServerAddress.h"

#include <charconv>

namespace kerbside::net {
namespace {

// Says "<text>" <why> in `error` (built by appending: GCC 12 warns falsely on + here).
bool Fail(std::string* error, std::string_view text, std::string_view why) {
  if (!error) return false;
  error->assign("\"").append(text).append("\" ").append(why);
  return false;
}

// Letters, digits, dots and hyphens: a host name or an IPv4 address.
bool IsHostText(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return host.front() != '-' && host.front() != '.';
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error) {
  // The last colon splits the text, so "a:b:80" gives host "a:b", which IsHostText then refuses
  // because of its colon.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    Fail(error, text, "is not HOST:PORT");
    return std::nullopt;
  }
  std::string_view host = text.substr(0, colon);
  std::string_view port = text.substr(colon + 1);
  if (!IsHostText(host)) {
    Fail(error, host, "is not a host name or IPv4 address");
    return std::nullopt;
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars skips no leading space and stops at the first non-digit, so "80x" fails the `end`
  // test, while a number too large for `value` fails the `ec` test.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
    Fail(error, port, "is not a port from 1 to 65535");
    return std::nullopt;
  }
  return ServerAddress{std::string(host), static_cast<uint16_t>(value)};
}

}  // namespace kerbside::net
