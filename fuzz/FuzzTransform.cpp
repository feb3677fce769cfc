// Fuzzes the transform-record decoder and the interpolation that receives its records.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/client/TransformInterpolator.h"
#include "platform/net/wire/TransformRecord.h"

using namespace kerbside;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TransformInterpolator sync;
  // The input as a run of records, each followed by a byte of arrival delay.
  double now = 0.0;
  for (size_t at = 0; at + net::TransformRecord::kSize <= size;) {
    std::span<const uint8_t> bytes(data + at, net::TransformRecord::kSize);
    at += net::TransformRecord::kSize;
    now += (at < size ? data[at++] : 0) / 100.0;
    std::optional<net::TransformRecord> record = net::DecodeTransform(bytes);
    if (!record) continue;
    sync.Push(*record, now);
    if (std::optional<NetPose> pose = sync.Sample(now)) {
      if (!std::isfinite(pose->position.x) || !std::isfinite(pose->position.y) || !std::isfinite(pose->position.z)) {
        __builtin_trap();
      }
    }
  }
  net::DecodeTransform(std::span<const uint8_t>(data, size));
  return 0;
}
