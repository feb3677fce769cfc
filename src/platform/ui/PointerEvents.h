#pragma once
// Delivers a pointer press, release or click to an object: every active and enabled
// behaviour on it gets OnPointerDown, OnPointerUp or OnPointerClick, in component order.
// Widgets use it after their own checks; a tap on a scene object uses it directly.

namespace kerbside {

class GameObject;

class PointerEvents {
 public:
  static void Down(GameObject& target);
  static void Up(GameObject& target);
  static void Click(GameObject& target);
};

}  // namespace kerbside
