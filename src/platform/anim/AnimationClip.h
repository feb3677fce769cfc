#pragma once
// A legacy animation clip asset: a name, a length in seconds and what happens at its end.

#include <memory>
#include <string>

namespace kerbside {

class AnimationClip {
 public:
  enum class WrapMode {
    Once,          // stops at the end and returns to the start
    Loop,          // starts again from the beginning
    PingPong,      // runs back and forth
    ClampForever,  // stays on the last frame, still playing
  };

  // A negative or non-finite length is logged and taken as 0.
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  WrapMode wrapMode = WrapMode::Once;

 private:
  std::string name_;
  float length_;
};

}  // namespace kerbside
