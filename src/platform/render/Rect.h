#pragma once
// A rectangle: position of its lower-left corner and its size. A camera's viewport uses
// fractions of the screen (0 to 1).

namespace kerbside {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace kerbside
