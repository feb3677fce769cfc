#pragma once
// Small helpers the layout steps of the scene builders share: widgets made by earlier steps
// are found by their path under a canvas or panel and given a place on screen (a
// RectTransform in 1280 x 720 reference pixels), a font size and colour, or a tint.

#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace kerbside {

class GameObject;
class Transform;

namespace kit {

// The colours the screens share for warnings and highlights, things on and things off.
inline constexpr Color kAmber{1.0f, 0.7f, 0.1f, 1.0f};
inline constexpr Color kOn{0.3f, 0.85f, 0.4f, 1.0f};
inline constexpr Color kOff{0.9f, 0.3f, 0.25f, 1.0f};

struct Spot {
  std::string path;
  RectTransform::Anchor anchor;
  Vector2 offset, size;
};

// The object at `path` under `root`; a missing one is logged as a layout error.
GameObject* At(Transform& root, std::string_view path);
void Place(Transform& root, const Spot& spot);
// A text's font size and colour.
void Style(Transform& root, std::string_view path, int fontSize, const Color& color = Color::White());
// An image's colour.
void Tint(Transform& root, std::string_view path, const Color& color);

}  // namespace kit
}  // namespace kerbside
