#pragma once
// Making tweens: moves, rotations, scales, punches, shakes and value tweens through a
// getter and a setter, and sequences. A tween plays from the frame it is made, runs after
// LateUpdate, and ends by itself (or loops) or when killed.

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/ValueAnimator.h"

namespace kerbside {

class Tweens {
 public:
  // World position to `to`.
  static Tween Move(Transform& target, const Vector3& to, float duration);
  // Local position to `to`.
  static Tween LocalMove(Transform& target, const Vector3& to, float duration);
  // World rotation to the Euler angles `degrees`, the shortest way round.
  static Tween Rotate(Transform& target, const Vector3& degrees, float duration);
  // Local rotation to the Euler angles `degrees`, the shortest way round.
  static Tween LocalRotate(Transform& target, const Vector3& degrees, float duration);
  // World rotation to `to`, the shortest way round.
  static Tween RotateQuaternion(Transform& target, const Quaternion& to, float duration);
  // Turns to face `point` (with `up` as up), the shortest way round.
  static Tween LookAt(Transform& target, const Vector3& point, float duration, const Vector3& up = Vec3::up);
  // Local scale to `to`.
  static Tween Scale(Transform& target, const Vector3& to, float duration);
  static Tween Scale(Transform& target, float to, float duration);
  // Kicks the local scale by `punch` and swings back to it, `vibrato` swings a second,
  // each back-swing `elasticity` (0 to 1) of the kick; ends at the start scale.
  static Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
  // Shakes the local scale by up to `strength` per axis, `vibrato` shakes a second, each
  // new direction within `randomness` degrees of the reverse of the last (0 to 180),
  // dying away with `fadeOut`; ends at the start scale.
  static Tween ShakeScale(Transform& target, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);

  // A value of type T (float, Vector2, Vector3, Color, Quaternion) from `getter()` to `end`
  // through `setter`. `owner` is the object the setter touches: the tween stops quietly
  // once it is destroyed, and Kill(owner) finds the tween.
  template <class T>
  static Tween To(Object& owner, std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return To<T>(std::move(getter), std::move(setter), end, duration).SetTarget(owner);
  }
  // The same for a value that no scene object owns.
  template <class T>
  static Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                  T end, float duration) {
    return Make(std::make_unique<ValueAnimator<T>>(std::move(getter), std::move(setter), end), duration, nullptr);
  }

  // An empty sequence to append to (linear time, no target).
  static Sequence CreateSequence();

  // Kills the tweens on `target` (a transform, or a game object for its transform's
  // tweens); with `complete` each jumps to its end first. Returns how many.
  static int Kill(const Object& target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object& target);

  // A tween of `animator` over `duration` seconds, guarded by `target` when given.
  static Tween Make(std::unique_ptr<TweenAnimator> animator, float duration, Object* target);
};

}  // namespace kerbside
