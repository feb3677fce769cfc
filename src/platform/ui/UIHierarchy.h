#pragma once
// What the canvas and canvas groups above a widget say about it: whether it is shown,
// its combined alpha, and whether a player's pointer can reach and use it.

namespace kerbside {

class Behaviour;
class Canvas;
class GameObject;

class UIHierarchy {
 public:
  struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };

  // The nearest canvas on the object or above it, or nullptr.
  static Canvas* CanvasOf(const GameObject& object);
  // Every canvas above the object (and on it) is enabled; true when there is none.
  static bool CanvasesEnabled(const GameObject& object);
  // The enabled canvas groups on the object and above it, combined.
  static GroupState Groups(const GameObject& object);
  // Active and enabled, under enabled canvases and not faded out to alpha 0.
  static bool IsShown(const Behaviour& widget);
};

}  // namespace kerbside
