/*
 * Converts a transform record to and from its packet bytes, shifting integers byte by byte so the
 * result does not depend on the machine's byte order. EncodeTransform repairs the rotation but
 * writes position and velocity as given; their ranges are checked in DecodeTransform. The offsets
 * in the two must stay in step.
 */
#include "platform/net/wire/TransformRecord.h"

#include <bit>
#include <cmath>

#include "platform/net/wire/Protocol.h"

namespace kerbside::net {
namespace {

void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t Get32(const uint8_t* at) {
  uint32_t v = 0;
  // The cast comes before the shift: a byte of 128 or more shifted by 24 would not fit a signed
  // int.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return v;
}
void PutFloat(uint8_t* at, float v) { Put32(at, std::bit_cast<uint32_t>(v)); }
float GetFloat(const uint8_t* at) { return std::bit_cast<float>(Get32(at)); }

// Non-finite input becomes 0, and the clamp keeps the product within int16_t. lround rounds halves
// away from zero: 0.5 gives 16383.5, stored as 16384.
int16_t Quantise(float v) {
  const float clamped = std::fmax(-1.0f, std::fmin(1.0f, std::isfinite(v) ? v : 0.0f));
  return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

bool Fail(std::string* error, const char* text) {
  if (error) *error = text;
  return false;
}

bool InRange(const std::array<float, 3>& v, float limit) {
  for (float c : v) {
    if (!std::isfinite(c) || std::fabs(c) > limit) return false;
  }
  return true;
}

}  // namespace

std::array<uint8_t, TransformRecord::kSize> EncodeTransform(const TransformRecord& r) {
  std::array<uint8_t, TransformRecord::kSize> out{};
  out[0] = kProtocolVersion;
  out[1] = static_cast<uint8_t>(MessageKind::Transform);
  Put32(&out[2], r.viewId);
  Put16(&out[6], r.sequence);
  Put32(&out[8], r.timeMs);
  for (int i = 0; i < 3; ++i) PutFloat(&out[12 + 4 * i], r.position[i]);
  // Unit quaternions: q and -q are the same rotation, so w is kept non-negative.
  std::array<float, 4> q = r.rotation;
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // The negated comparison also catches a NaN length; zero, NaN and overflowing rotations are all
  // written as the identity.
  if (!(length > 1e-6f) || !std::isfinite(length)) q = {0.0f, 0.0f, 0.0f, 1.0f};
  else for (float& c : q) c /= length;
  if (q[3] < 0.0f) for (float& c : q) c = -c;
  for (int i = 0; i < 4; ++i) Put16(&out[24 + 2 * i], static_cast<uint16_t>(Quantise(q[i])));
  for (int i = 0; i < 3; ++i) PutFloat(&out[32 + 4 * i], r.velocity[i]);
  return out;
}

std::optional<TransformRecord> DecodeTransform(std::span<const uint8_t> packet, std::string* error) {
  // Checked first, since the reads below use fixed offsets up to byte 43.
  if (packet.size() != TransformRecord::kSize) {
    Fail(error, "a transform record is 44 bytes");
    return std::nullopt;
  }
  if (packet[0] != kProtocolVersion) {
    Fail(error, "another protocol version");
    return std::nullopt;
  }
  if (packet[1] != static_cast<uint8_t>(MessageKind::Transform)) {
    Fail(error, "not a transform record");
    return std::nullopt;
  }
  const uint8_t* p = packet.data();
  TransformRecord r;
  r.viewId = Get32(p + 2);
  r.sequence = Get16(p + 6);
  r.timeMs = Get32(p + 8);
  for (int i = 0; i < 3; ++i) r.position[i] = GetFloat(p + 12 + 4 * i);
  float lengthSquared = 0.0f;
  for (int i = 0; i < 4; ++i) {
    r.rotation[i] = static_cast<float>(static_cast<int16_t>(Get16(p + 24 + 2 * i))) / 32767.0f;
    lengthSquared += r.rotation[i] * r.rotation[i];
  }
  for (int i = 0; i < 3; ++i) r.velocity[i] = GetFloat(p + 32 + 4 * i);
  if (!InRange(r.position, Limits::kMaxCoordinate)) {
    Fail(error, "a position out of range");
    return std::nullopt;
  }
  if (!InRange(r.velocity, Limits::kMaxSpeed)) {
    Fail(error, "a velocity out of range");
    return std::nullopt;
  }
  // A squared length of 0.25 is a length of 0.5. Encoded unit quaternions come back near 1, so
  // rounding does not trip this, and the division below stays away from zero.
  if (lengthSquared < 0.25f) {
    Fail(error, "not a rotation");
    return std::nullopt;
  }
  const float length = std::sqrt(lengthSquared);
  for (float& c : r.rotation) c /= length;
  return r;
}

// The difference is taken modulo 65536: for a = 2 and b = 65534 it is 4, so a is newer. Numbers
// exactly 32768 apart are newer in neither direction.
bool SequenceNewer(uint16_t a, uint16_t b) {
  return a != b && static_cast<uint16_t>(a - b) < 0x8000;
}

}  // namespace kerbside::net
