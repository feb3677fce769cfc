#pragma once
// A transform update of one networked object as a fixed 44-byte record, little-endian:
//   0  version (u8)          1  kind = Transform (u8)
//   2  view id (u32)         6  sequence (u16, wraps)      8  sender time in ms (u32, wraps)
//  12  position x, y, z (f32)
//  24  rotation x, y, z, w (i16 each, the unit quaternion times 32767)
//  32  velocity x, y, z (f32, m/s)
// The server relays records unchanged to the other players of the room.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kerbside::net {

struct TransformRecord {
  static constexpr size_t kSize = 44;

  uint32_t viewId = 0;
  uint16_t sequence = 0;
  uint32_t timeMs = 0;
  std::array<float, 3> position{0.0f, 0.0f, 0.0f};
  std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
  std::array<float, 3> velocity{0.0f, 0.0f, 0.0f};
};

std::array<uint8_t, TransformRecord::kSize> EncodeTransform(const TransformRecord& record);

// A record from exactly kSize bytes, or nothing with the reason in `error`: another size,
// version or kind, a coordinate or speed that is not finite or out of range, or a zero
// rotation. The rotation comes back normalised.
std::optional<TransformRecord> DecodeTransform(std::span<const uint8_t> packet, std::string* error = nullptr);

// True when sequence `a` is newer than `b`, counting across the wrap.
bool SequenceNewer(uint16_t a, uint16_t b);

}  // namespace kerbside::net
