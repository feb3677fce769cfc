#pragma once
// Draws every enabled root Canvas through Dear ImGui, lowest sortingOrder first, laid out by
// UILayout, and lets the mouse operate the widgets. The widget under the pointer that was
// drawn last (the top one) takes it. A press reaches the widget's PointerDown, the release
// its PointerUp and, over the widget still, its Click: the same calls the scenario runner's
// press and pointer steps make, so the shown and interactable rules are the headless ones.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UITree.h"

struct ImFont;

namespace kerbside {

class Behaviour;
class Engine;
class InputField;
class Slider;
class Scrollbar;

class UiRenderer {
 public:
  // Loads the UI fonts into the current ImGui context (DejaVu Sans where installed, else
  // ImGui's own font).
  UiRenderer();

  // Builds this ImGui frame's UI for a window of `width` x `height` pixels. With `loading`
  // a loading panel covers everything.
  void Draw(const Engine& engine, float width, float height, bool loading);

  // Called on every click that reached a widget (the click sound).
  std::function<void()> onClick;

  // Text measure in reference pixels with the UI font.
  Vector2 Measure(const std::string& text, float fontSize) const;

 private:
  struct Drawn {
    const UILayout::Node* node;
    UITree::Kind kind;
    float alpha;
    bool root;  // the canvas itself
  };

  void Collect(const UILayout::Node& node, std::vector<Drawn>& out, bool root) const;
  void DrawWidget(const Drawn& d, bool hovered, float scale);
  void DrawText(const std::string& text, float fontSize, const ScreenRect& rect, unsigned color, bool centred);
  void HandlePointer(const std::vector<Drawn>& drawn, float scale);
  void DrawLoading(float width, float height);
  ImFont* FontFor(float pixels) const;

  std::vector<std::pair<float, ImFont*>> fonts_;  // baked pixel size, font; ascending
  Ref<Behaviour> pressed_;                          // the widget or trigger the pointer holds
  Ref<Behaviour> dragging_;                         // a slider or scrollbar being dragged
  ScreenRect dragRect_;
  const void* hovered_ = nullptr;
  std::unordered_map<const InputField*, std::string> editing_;
  double loadingStarted_ = -1.0;
};

}  // namespace kerbside
