#pragma once
// A sound asset: a name and a length in seconds. The content registers clips by resource
// path (Resources::RegisterAsset<AudioClip>) and components load them (AudioClip::Load).
// No samples are kept: headless playback only tracks time.

#include <memory>
#include <string>
#include <string_view>

namespace kerbside {

class AudioClip {
 public:
  // A negative or non-finite length is logged and taken as 0.
  AudioClip(std::string name, float length);

  const std::string& name() const { return name_; }
  float length() const { return length_; }

  // The clip registered at `path`; nullptr, with an error, when there is none.
  static std::shared_ptr<AudioClip> Load(std::string_view path);

 private:
  std::string name_;
  float length_;
};

}  // namespace kerbside
