#pragma once
// A room server address as players and settings write it: "HOST:PORT", where HOST is a
// name or an IPv4 address and PORT is 1 to 65535.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kerbside::net {

struct ServerAddress {
  std::string host;
  uint16_t port = 0;

  std::string ToString() const { return host + ":" + std::to_string(port); }
};

// The address in `text`, or nothing with the reason in `error`.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error = nullptr);

}  // namespace kerbside::net
