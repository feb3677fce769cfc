/*
 * Buffers timed poses and blends between them on request. Push keeps samples_ strictly rising in
 * sender time, which the search and the division in Sample depend on. Both calls must be given the
 * same local clock, since offset_ links it to the sender's.
 */
#include "platform/net/client/TransformInterpolator.h"

#include <algorithm>

namespace kerbside {

void TransformInterpolator::Push(const net::TransformRecord& record, double now) {
  if (started_ && !net::SequenceNewer(record.sequence, lastSequence_)) {
    ++ignored_;
    return;
  }
  // Sender time in seconds, unwrapped across the 32-bit millisecond counter.
  double senderTime = record.timeMs / 1000.0;
  // The signed difference survives the wrap: from 4294967290 to 10 is 16 ms, so 0.016 s is added.
  if (started_) senderTime = lastSenderTime_ + static_cast<int32_t>(record.timeMs - lastTimeMs_) / 1000.0;
  if (started_ && senderTime <= lastSenderTime_) {
    ++ignored_;
    return;
  }
  started_ = true;
  lastSequence_ = record.sequence;
  lastTimeMs_ = record.timeMs;
  lastSenderTime_ = senderTime;
  ++received_;

  NetPose pose;
  pose.position = {record.position[0], record.position[1], record.position[2]};
  pose.rotation = glm::quat(record.rotation[3], record.rotation[0], record.rotation[1], record.rotation[2]);
  pose.velocity = {record.velocity[0], record.velocity[1], record.velocity[2]};
  samples_.push_back({senderTime, pose});
  if (samples_.size() > kKept) samples_.pop_front();
  offsets_.push_back(now - senderTime);
  if (offsets_.size() > kKept) offsets_.pop_front();
  offset_ = *std::min_element(offsets_.begin(), offsets_.end());
}

std::optional<NetPose> TransformInterpolator::Sample(double now) const {
  if (samples_.empty()) return std::nullopt;
  // With now 10.00, offset 4.00 and delay 0.12, t is 5.88; between updates at 5.85 and 5.90, f
  // becomes 0.6.
  const double t = now - offset_ - delay;
  if (t <= samples_.front().time) return samples_.front().pose;
  const Sample_& last = samples_.back();
  if (t >= last.time) {
    const float ahead = static_cast<float>(std::min(t - last.time, static_cast<double>(maxExtrapolation)));
    NetPose pose = last.pose;
    pose.position += pose.velocity * ahead;
    return pose;
  }
  // The first update after t and the one before it.
  auto after = std::upper_bound(samples_.begin(), samples_.end(), t,
                                [](double time, const Sample_& s) { return time < s.time; });
  // The early returns above guarantee a sample on each side of t.
  auto before = after - 1;
  const float f = static_cast<float>((t - before->time) / (after->time - before->time));
  NetPose pose;
  pose.position = glm::mix(before->pose.position, after->pose.position, f);
  pose.rotation = glm::slerp(before->pose.rotation, after->pose.rotation, f);
  pose.velocity = glm::mix(before->pose.velocity, after->pose.velocity, f);
  return pose;
}

void TransformInterpolator::Clear() {
  samples_.clear();
  offsets_.clear();
  // The next update is then accepted whatever its sequence number; the received and ignored counts
  // carry on.
  started_ = false;
}

}  // namespace kerbside
