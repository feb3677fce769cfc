#pragma once
// Turns the transform updates of a remote object, which arrive 15-20 times a second with
// jitter, into a smooth pose for every frame: it shows the object a short delay in the past,
// between the two updates around that moment, and carries it on along its last velocity
// for a moment when updates stop coming.
//
// Sender and receiver clocks differ; the offset between them is taken as the smallest
// (local arrival - sender time) among recent updates, the one with the least delay.

#include <cstdint>
#include <deque>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/net/wire/TransformRecord.h"

namespace kerbside {

struct NetPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 velocity{0.0f};
};

class TransformInterpolator {
 public:
  // Seconds in the past the object is shown (two to three updates at 20 Hz).
  float delay = 0.12f;
  // Longest stretch it is carried on past the last update.
  float maxExtrapolation = 0.25f;

  // An update arrived at local time `now` (seconds). Older or repeated ones are ignored.
  void Push(const net::TransformRecord& record, double now);
  // The pose to show at local time `now`, or nothing before the first update.
  std::optional<NetPose> Sample(double now) const;
  void Clear();

  size_t size() const { return samples_.size(); }
  uint64_t received() const { return received_; }
  uint64_t ignored() const { return ignored_; }

 private:
  struct Sample_ {
    double time;  // sender's clock, seconds
    NetPose pose;
  };
  static constexpr size_t kKept = 32;

  std::deque<Sample_> samples_;
  std::deque<double> offsets_;
  bool started_ = false;
  uint16_t lastSequence_ = 0;
  uint32_t lastTimeMs_ = 0;
  double lastSenderTime_ = 0.0;
  double offset_ = 0.0;
  uint64_t received_ = 0;
  uint64_t ignored_ = 0;
};

}  // namespace kerbside
