#pragma once
// Control messages: the two-byte header (version, kind) followed by one MessagePack map.
// Decoding checks the length, the version, the kind and the nesting depth before it builds
// anything, and reports what was wrong instead of throwing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/wire/Protocol.h"

namespace kerbside::net {

using Bytes = std::vector<uint8_t>;

struct ControlMessage {
  MessageKind kind = MessageKind::Hello;
  nlohmann::json body = nlohmann::json::object();
};

// Maps inside maps deeper than this are refused (a decoder must not recurse without end).
inline constexpr int kMaxBodyDepth = 8;

Bytes EncodeControl(MessageKind kind, const nlohmann::json& body);

// The kind of a packet after checking its header, or nothing (too short, another version).
std::optional<uint8_t> PacketKind(std::span<const uint8_t> packet, std::string* error = nullptr);

// A control message from `packet` of at most `maxBytes`, or nothing with the reason in
// `error`: too long, a foreign version, a transform record, a body that is not one
// well-formed MessagePack map, or too deeply nested.
std::optional<ControlMessage> DecodeControl(std::span<const uint8_t> packet, size_t maxBytes,
                                            std::string* error = nullptr);

}  // namespace kerbside::net
