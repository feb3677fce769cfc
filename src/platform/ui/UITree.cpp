/*
 * Translates live game objects into the box tree that UILayout arranges. Build walks down from the
 * canvas object, drops children that should not show, and gives each box a kind, a natural size
 * and its way of holding children. Text is measured through the caller's function, so sizes can
 * match the font really drawn.
 */
#include "platform/ui/UITree.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kerbside {

// An estimate from character counts: "Hi\nthere" at size 20 has a longest line of 5 and 2 lines,
// so 0.55 * 20 * 5 = 55 wide and 1.25 * 20 * 2 = 50 high. Empty text is still one line high.
Vector2 UITree::ApproximateText(const std::string& text, float fontSize) {
  size_t longest = 0, lines = 1, current = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count whole UTF-8 characters
      longest = std::max(longest, ++current);
    }
  }
  return {0.55f * fontSize * static_cast<float>(longest), 1.25f * fontSize * static_cast<float>(lines)};
}

// The first match wins, so the order matters: an object with both a Button and an Image is a
// Button, and controls come before the graphics they may carry.
UITree::Kind UITree::KindOf(const GameObject& object) {
  if (object.GetComponent<Toggle>()) return Kind::Toggle;
  if (object.GetComponent<Slider>()) return Kind::Slider;
  if (object.GetComponent<Scrollbar>()) return Kind::Scrollbar;
  if (object.GetComponent<Dropdown>()) return Kind::Dropdown;
  if (object.GetComponent<InputField>()) return Kind::InputField;
  if (object.GetComponent<ColorPicker>()) return Kind::ColorPicker;
  if (object.GetComponent<Button>()) return Kind::Button;
  if (object.GetComponent<Text>()) return Kind::Text;
  if (object.GetComponent<Image>()) return Kind::Image;
  if (object.GetComponent<EventTrigger>()) return Kind::Trigger;
  return Kind::None;
}

Vector2 UITree::NaturalSize(const GameObject& object, Kind kind, const MeasureText& measure) {
  switch (kind) {
    case Kind::None: return Vector2(0.0f);
    case Kind::Text: {
      const Text* text = object.GetComponent<Text>();
      // A zero size makes the layout skip an empty label, so it leaves no gap in a stack.
      if (text->text.empty()) return Vector2(0.0f);
      // Measured at the size it is drawn with, plus a small allowance around the text.
      return measure(text->text, DrawnFontSize(text->fontSize)) + Vector2(8.0f, 4.0f);
    }
    case Kind::Image: return {64.0f, 64.0f};
    case Kind::Button: return {160.0f, 48.0f};
    case Kind::Trigger: return {120.0f, 48.0f};
    case Kind::Toggle: return {200.0f, 40.0f};
    case Kind::Slider: return {240.0f, 32.0f};
    case Kind::Scrollbar: return {240.0f, 22.0f};
    case Kind::Dropdown: return {220.0f, 36.0f};
    case Kind::InputField: return {260.0f, 36.0f};
    case Kind::ColorPicker: return {220.0f, 36.0f};
  }
  return Vector2(0.0f);
}

namespace {

UILayout::Node BuildNode(GameObject& object, const UITree::MeasureText& measure) {
  UILayout::Node node;
  node.object = &object;
  // Without a RectTransform the placement stays empty, which is what makes the layout stack the
  // box.
  if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
    node.placement = UILayout::Placement{rect->anchor, rect->offset, rect->size, rect->horizontal};
  }
  const UITree::Kind kind = UITree::KindOf(object);
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    // The whole subtree goes with a skipped child, so nothing below it takes up room.
    if (!go.activeInHierarchy() || go.destroyRequested()) continue;
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled()) continue;
    node.children.push_back(BuildNode(go, measure));
  }
  // An image with children is the background of a panel and sized by what it holds.
  const bool panelBackground = kind == UITree::Kind::Image && !node.children.empty();
  // Must follow the loop, as it depends on the children kept: an image whose children are all
  // inactive counts as a plain 64 x 64 image again.
  node.natural = panelBackground ? Vector2(0.0f) : UITree::NaturalSize(object, kind, measure);
  // Panels and their backgrounds stack their children; controls have them centred on top.
  node.overlay = kind != UITree::Kind::None && kind != UITree::Kind::Text && !panelBackground;
  return node;
}

}  // namespace

UILayout::Node UITree::Build(const GameObject& canvasObject, const MeasureText& measure) {
  // The cast is needed because a node holds a non-const object pointer; building only reads the
  // objects. The canvas object itself is not tested for being active or enabled.
  return BuildNode(const_cast<GameObject&>(canvasObject), measure);
}

}  // namespace kerbside
