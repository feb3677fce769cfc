#pragma once
// Plays legacy animation clips on an object, one at a time: Play starts a clip (stopping
// the others), each playing clip advances by its speed in game time and follows its wrap
// mode at the end. With playAutomatically the default clip starts when enabled.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"

namespace kerbside {

class Animation : public Behaviour {
 public:
  // The default clip; AddClip it too, or SetDefaultClip does both.
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;

  // Adds a clip, replacing one of the same name (its state starts afresh).
  void AddClip(std::shared_ptr<AnimationClip> clip);
  void SetDefaultClip(std::shared_ptr<AnimationClip> clip);
  // The state of the clip called `name`, or nullptr.
  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  int clipCount() const { return static_cast<int>(states_.size()); }

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays `name` and stops the others. A clip that is already playing goes on from where
  // it is; one that was stopped starts from the beginning. An unknown name is refused with
  // a warning and returns false.
  bool Play(const std::string& name);
  // Stops every clip and rewinds it.
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  std::vector<AnimationState> states_;
};

}  // namespace kerbside
