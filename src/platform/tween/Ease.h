#pragma once
// Easing curves: the shape of a tween's progress over its duration. The curves are the
// standard set (sine, quadratic ... bounce, each in, out and in-out), evaluated by tweeny.

namespace kerbside {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (clamped): exactly 0 at 0 and 1 at 1. Back and elastic
// curves leave [0, 1] on the way.
float EaseValue(Ease ease, float t);
// The curve's name ("InOutQuad"), for dumps.
const char* EaseName(Ease ease);

}  // namespace kerbside
