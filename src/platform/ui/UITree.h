#pragma once
// Turns a canvas's objects into the layout tree UILayout arranges: one box per active
// object, with the natural size of the widget it carries (a text as measured in its font,
// a button, toggle, slider and so on at a comfortable touch size) and its RectTransform
// placement when it has one. Objects under a nested canvas that is disabled are left out.

#include <functional>
#include <string>

#include "platform/ui/UILayout.h"

namespace kerbside {

class Canvas;
class GameObject;

class UITree {
 public:
  enum class Kind { None, Text, Image, Button, Toggle, Slider, Scrollbar, Dropdown, InputField, ColorPicker, Trigger };

  // Texts smaller than this (reference pixels) are drawn at this size, so that a label left
  // at a small default stays readable on a phone-sized layout shown in a window.
  static constexpr float kMinimumFontSize = 18.0f;
  static float DrawnFontSize(int fontSize) { return fontSize < kMinimumFontSize ? kMinimumFontSize : static_cast<float>(fontSize); }

  // Size of `text` at `fontSize` reference pixels, in reference pixels.
  using MeasureText = std::function<Vector2(const std::string& text, float fontSize)>;

  // A rough measure for when no font is at hand: 0.55 em per character, 1.25 em per line.
  static Vector2 ApproximateText(const std::string& text, float fontSize);

  // The widget an object carries: the operable one first, else a text or an image, else a
  // bare pointer trigger.
  static Kind KindOf(const GameObject& object);
  // Natural size of a leaf box of that kind, in reference pixels.
  static Vector2 NaturalSize(const GameObject& object, Kind kind, const MeasureText& measure);
  static UILayout::Node Build(const GameObject& canvasObject, const MeasureText& measure);
};

}  // namespace kerbside
