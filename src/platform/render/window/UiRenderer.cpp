/*
 * Draws the engine's root canvases into one window-sized ImGui window and passes the mouse on to
 * their widgets. Each frame Draw builds and arranges a tree per canvas, and Collect flattens the
 * trees into one list, parents first. HandlePointer and DrawWidget both walk that list in order,
 * so what is painted last is also hit first. A press or drag lives on between frames in pressed_,
 * dragging_ and dragRect_, while dropdowns, input fields and colour pickers are run by ImGui's own
 * controls.
 */
#include "platform/render/window/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIHierarchy.h"

namespace kerbside {
namespace {

using Kind = UITree::Kind;

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Channels are clamped to 0..1 and rounded, so 0.5 becomes 128. `alpha` multiplies the colour's
// own: 0.95 at half alpha gives 0.475, or 121.
ImU32 Rgba(const Color& c, float alpha = 1.0f) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

ImVec2 Min(const ScreenRect& r) { return {r.x, r.y}; }
ImVec2 Max(const ScreenRect& r) { return {r.x + r.width, r.y + r.height}; }

// The kinds whose presses HandlePointer delivers itself. Dropdown, InputField and ColorPicker are
// left out because ImGui handles their clicks in DrawWidget.
bool Operable(Kind kind) {
  return kind == Kind::Button || kind == Kind::Toggle || kind == Kind::Slider || kind == Kind::Scrollbar ||
         kind == Kind::Trigger;
}

// What a pointer press lands on: the widget's Selectable, else its pointer trigger.
Behaviour* Receiver(GameObject& go) {
  if (auto* s = go.GetComponent<Selectable>()) return s;
  return go.GetComponent<EventTrigger>();
}

// This and the two helpers below take only what Receiver returns: whatever is not a Selectable is
// cast to EventTrigger unchecked.
bool PointerDown(Behaviour& b) {
  if (auto* s = dynamic_cast<Selectable*>(&b)) return s->PointerDown();
  return static_cast<EventTrigger&>(b).PointerDown();
}
bool PointerUp(Behaviour& b) {
  if (auto* s = dynamic_cast<Selectable*>(&b)) return s->PointerUp();
  return static_cast<EventTrigger&>(b).PointerUp();
}
bool Click(Behaviour& b) {
  if (auto* s = dynamic_cast<Selectable*>(&b)) return s->Click();
  return static_cast<EventTrigger&>(b).Click();
}

const Color kButton{0.13f, 0.42f, 0.82f, 0.95f};
const Color kButtonHover{0.2f, 0.52f, 0.95f, 0.95f};
const Color kButtonDown{0.08f, 0.3f, 0.62f, 0.95f};
const Color kLocked{0.35f, 0.37f, 0.4f, 0.85f};
const Color kPanel{0.05f, 0.07f, 0.1f, 0.62f};
const Color kTrack{0.15f, 0.17f, 0.2f, 0.9f};

}  // namespace

// Needs a current ImGui context. The sizes must stay in ascending order, because FontFor takes the
// first that is large enough. The atlas owns the fonts, so clearing it later would leave the
// pointers in fonts_ dangling. Without the font file each size falls back to ImGui's built-in
// font.
UiRenderer::UiRenderer() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  const bool haveFile = std::filesystem::exists(kFontFile);
  for (float px : {15.0f, 22.0f, 32.0f, 48.0f, 72.0f}) {
    ImFont* font = nullptr;
    if (haveFile) font = io.Fonts->AddFontFromFileTTF(kFontFile, px);
    if (!font) {
      ImFontConfig config;
      config.SizePixels = px;
      font = io.Fonts->AddFontDefault(&config);
    }
    fonts_.push_back({px, font});
  }
  io.FontDefault = fonts_[1].second;
}

// Picks the smallest font of at least 90% of the wanted size, allowing a slight enlargement: 24
// needs 21.6 and gets the 22 font, 25 needs 22.5 and gets 32. Sizes beyond that range use the
// largest font.
ImFont* UiRenderer::FontFor(float pixels) const {
  for (const auto& [px, font] : fonts_) {
    if (px >= pixels * 0.9f) return font;
  }
  return fonts_.back().second;
}

// Uses the same font choice and unwrapped measuring as DrawText, so the layout reserves the width
// that is later drawn.
Vector2 UiRenderer::Measure(const std::string& text, float fontSize) const {
  ImFont* font = FontFor(fontSize);
  const ImVec2 s = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.c_str());
  return {s.x, s.y};
}

// Adds the node before its children, so children are painted over their parent and win the pointer
// from it. The entries point into the tree, which must neither move nor be destroyed while `out`
// is in use.
void UiRenderer::Collect(const UILayout::Node& node, std::vector<Drawn>& out, bool root) const {
  GameObject& go = *node.object;
  const Kind kind = UITree::KindOf(go);
  out.push_back({&node, kind, UIHierarchy::Groups(go).alpha, root});
  for (const UILayout::Node& child : node.children) Collect(child, out, false);
}

void UiRenderer::DrawText(const std::string& text, float fontSize, const ScreenRect& rect, unsigned color,
                          bool centred) {
  if (text.empty()) return;
  ImFont* font = FontFor(fontSize);
  const ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.c_str());
  ImVec2 at(rect.x + 4.0f, rect.y + (rect.height - size.y) * 0.5f);
  // Text wider than its box sticks out equally on both sides: 140 wide in a box of 100 starts 20
  // to the left of it.
  if (centred) at.x = rect.x + (rect.width - size.x) * 0.5f;
  ImDrawList* list = ImGui::GetWindowDrawList();
  // A soft shadow keeps light text readable over the sky and the town.
  const float shade = std::max(1.0f, fontSize / 16.0f);
  // The shadow follows the text's own alpha at three fifths, 153 for opaque text, so both fade
  // together.
  const unsigned alpha = (color >> IM_COL32_A_SHIFT) & 0xFF;
  list->AddText(font, fontSize, {at.x + shade, at.y + shade}, IM_COL32(0, 0, 0, alpha * 3 / 5), text.c_str());
  list->AddText(font, fontSize, at, color, text.c_str());
}

void UiRenderer::DrawWidget(const Drawn& d, bool hovered, float scale) {
  GameObject& go = *d.node->object;
  const ScreenRect& r = d.node->rect;
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const float round = 6.0f * scale;
  auto* widget = go.GetComponent<Selectable>();
  const bool shown = widget ? UIHierarchy::IsShown(*widget) : true;
  // Without a Selectable the object counts as shown but not as usable. The button case therefore
  // also asks for a widget before it draws one as locked.
  const bool usable = widget && widget->IsPointerReachable();
  const float alpha = d.alpha;
  // Labels such as "##input" repeat from widget to widget; the object's address keeps their ImGui
  // ids apart. From here on the cases must break, not return, or the PopID at the end is skipped.
  ImGui::PushID(&go);

  switch (d.kind) {
    // HandlePointer tests for a panel with the same condition. Change both together, or the area
    // that blocks the pointer no longer matches the backdrop drawn.
    case Kind::None:
      // A panel: a dark backdrop behind what it stacks.
      if (!d.node->children.empty() && d.node->natural.x == 0.0f) {
        list->AddRectFilled(Min(r), Max(r), Rgba(kPanel, alpha), round * 1.5f);
      }
      break;
    case Kind::Text: {
      const Text* text = go.GetComponent<Text>();
      if (text->IsShown()) DrawText(text->text, UITree::DrawnFontSize(text->fontSize) * scale, r, Rgba(text->color, alpha), true);
      break;
    }
    case Kind::Image: {
      const Image* image = go.GetComponent<Image>();
      if (!image->IsShown()) break;
      ScreenRect filled = r;
      // The fill shrinks from the right: a width of 200 at 0.25 leaves the leftmost 50.
      filled.width *= image->fillAmount();
      if (!d.node->children.empty()) list->AddRectFilled(Min(r), Max(r), Rgba(kPanel, alpha), round * 1.5f);
      if (filled.width > 0.0f) list->AddRectFilled(Min(filled), Max(filled), Rgba(image->color, alpha), round * 0.5f);
      break;
    }
    case Kind::Button:
    case Kind::Trigger: {
      if (!shown) break;
      const bool locked = widget && !usable;
      // Pressed beats hovered, an image's colour replaces either, and the locked tint comes last
      // so that it shows on image buttons too.
      Color face = pressed_.get() == Receiver(go) ? kButtonDown : hovered ? kButtonHover : kButton;
      // A button with an image of its own is drawn in the image's colour.
      if (const Image* image = go.GetComponent<Image>(); image && image->IsShown()) face = image->color;
      if (locked) face = Color::Lerp(face, kLocked, 0.7f);
      list->AddRectFilled(Min(r), Max(r), Rgba(face, alpha), round);
      if (hovered && usable) list->AddRect(Min(r), Max(r), IM_COL32(255, 255, 255, static_cast<int>(120 * alpha)), round, 0, 2.0f);
      break;
    }
    case Kind::Toggle: {
      if (!shown) break;
      const auto* toggle = go.GetComponent<Toggle>();
      const float box = std::min(r.height, 28.0f * scale);
      const ImVec2 a(r.x + 4.0f * scale, r.y + (r.height - box) * 0.5f), b(a.x + box, a.y + box);
      list->AddRectFilled(Min(r), Max(r), Rgba(kPanel, alpha * 0.6f), round);
      list->AddRectFilled(a, b, Rgba(usable ? (hovered ? kButtonHover : kButton) : kLocked, alpha), round * 0.6f);
      if (toggle->isOn()) {
        // The tick is two strokes that meet at 42% of the box's width, with the margin m kept from
        // its edges.
        const float m = box * 0.22f;
        list->AddLine({a.x + m, a.y + box * 0.52f}, {a.x + box * 0.42f, b.y - m}, IM_COL32(255, 255, 255, 255 * alpha), 3.0f * scale);
        list->AddLine({a.x + box * 0.42f, b.y - m}, {b.x - m, a.y + m}, IM_COL32(255, 255, 255, 255 * alpha), 3.0f * scale);
      }
      break;
    }
    case Kind::Slider:
    case Kind::Scrollbar: {
      if (!shown) break;
      // Start and length are fractions of the width. A slider has length 0 and is drawn as a thin
      // track with a knob; a scrollbar of size 0.25 at value 1 starts at 0.75 and fills the last
      // quarter. A scrollbar of size 0 is drawn like a slider.
      float start = 0.0f, length = 1.0f;
      if (const auto* slider = go.GetComponent<Slider>()) {
        start = slider->normalizedValue();
        length = 0.0f;
      } else {
        const auto* bar = go.GetComponent<Scrollbar>();
        length = bar->size();
        start = bar->value() * (1.0f - length);
      }
      // A widget being dragged stays highlighted even when the pointer has left it.
      const Color fill = usable ? (hovered || dragging_.get() == widget ? kButtonHover : kButton) : kLocked;
      if (length == 0.0f) {
        const float y = r.y + r.height * 0.5f, h = std::max(3.0f, 6.0f * scale);
        list->AddRectFilled({r.x, y - h * 0.5f}, {r.x + r.width, y + h * 0.5f}, Rgba(kTrack, alpha), h);
        list->AddRectFilled({r.x, y - h * 0.5f}, {r.x + r.width * start, y + h * 0.5f}, Rgba(fill, alpha), h);
        list->AddCircleFilled({r.x + r.width * start, y}, r.height * 0.4f, Rgba(Color::White(), alpha));
      } else {
        list->AddRectFilled(Min(r), Max(r), Rgba(kTrack, alpha), round);
        list->AddRectFilled({r.x + r.width * start, r.y}, {r.x + r.width * (start + length), r.y + r.height},
                            Rgba(fill, alpha), round);
      }
      break;
    }
    case Kind::Dropdown: {
      if (!shown) break;
      auto* dropdown = go.GetComponent<Dropdown>();
      ImGui::SetCursorScreenPos(Min(r));
      ImGui::SetNextItemWidth(r.width);
      ImGui::BeginDisabled(!usable);
      // EndCombo may be called only when BeginCombo returned true. The click callback runs only if
      // Choose accepts the picked option.
      if (ImGui::BeginCombo("##dropdown", dropdown->captionText().c_str())) {
        const auto& options = dropdown->options();
        for (int i = 0; i < static_cast<int>(options.size()); ++i) {
          if (ImGui::Selectable(options[static_cast<size_t>(i)].c_str(), i == dropdown->value()) && dropdown->Choose(i) &&
              onClick) {
            onClick();
          }
        }
        ImGui::EndCombo();
      }
      ImGui::EndDisabled();
      break;
    }
    case Kind::InputField: {
      if (!shown) break;
      auto* field = go.GetComponent<InputField>();
      // ImGui edits this buffer across frames, so each field keeps its own until it leaves the
      // drawn list.
      auto [entry, fresh] = editing_.try_emplace(field, field->text());
      ImGui::SetCursorScreenPos(Min(r));
      ImGui::SetNextItemWidth(r.width);
      ImGui::BeginDisabled(!usable);
      ImGui::InputText("##input", &entry->second);
      // While the user types, the buffer is left alone. Once editing ends the text is entered
      // first and the buffer then reloaded from the field; the other way round the typed text
      // would be lost. Both queries refer to the last item, so they must directly follow
      // InputText.
      if (!ImGui::IsItemActive()) {
        if (ImGui::IsItemDeactivatedAfterEdit()) field->EnterText(entry->second);
        entry->second = field->text();
      }
      ImGui::EndDisabled();
      (void)fresh;
      break;
    }
    case Kind::ColorPicker: {
      if (!shown) break;
      auto* picker = go.GetComponent<ColorPicker>();
      const Color& c = picker->color();
      float rgba[4] = {c.r, c.g, c.b, c.a};
      ImGui::SetCursorScreenPos(Min(r));
      ImGui::SetNextItemWidth(r.width);
      ImGui::BeginDisabled(!usable);
      // ColorEdit4 returns true only in frames where the value changed, so Pick is not called for
      // an untouched picker.
      if (ImGui::ColorEdit4("##colour", rgba, ImGuiColorEditFlags_NoInputs)) picker->Pick({rgba[0], rgba[1], rgba[2], rgba[3]});
      ImGui::EndDisabled();
      break;
    }
  }
  ImGui::PopID();
}

// Runs before the widgets are drawn, so hover, press and drag show in the same frame.
void UiRenderer::HandlePointer(const std::vector<Drawn>& drawn, float scale) {
  (void)scale;
  const ImGuiIO& io = ImGui::GetIO();
  const Vector2 mouse(io.MousePos.x, io.MousePos.y);
  // The top box under the pointer: an operable widget, or a panel that shields what is below.
  const Drawn* top = nullptr;
  // There is no early exit: the last match is the one painted on top. Roots are skipped, and plain
  // texts and images let the pointer through to what lies below them.
  for (const Drawn& d : drawn) {
    if (d.root) continue;
    const bool panel = d.kind == Kind::None && !d.node->children.empty() && d.node->natural.x == 0.0f;
    if (!(Operable(d.kind) || panel || d.kind == Kind::Dropdown || d.kind == Kind::InputField ||
          d.kind == Kind::ColorPicker)) {
      continue;
    }
    if (d.alpha <= 0.0f || !d.node->rect.Contains(mouse)) continue;
    top = &d;
  }
  // A panel, dropdown, input field or colour picker on top leaves the target null, which keeps the
  // press from widgets underneath.
  Behaviour* target = top && Operable(top->kind) ? Receiver(*top->node->object) : nullptr;
  hovered_ = target;
  // An open dropdown list can lie over other widgets; a click in it must not press them as well.
  const bool imguiBusy = ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);

  if (io.MouseClicked[0] && target && !imguiBusy) {
    if (PointerDown(*target)) {
      pressed_ = Ref<Behaviour>(target);
      if (top->kind == Kind::Slider || top->kind == Kind::Scrollbar) {
        dragging_ = Ref<Behaviour>(target);
        // The box is remembered from the press, so the drag keeps its scale if the layout shifts
        // meanwhile.
        dragRect_ = top->node->rect;
      }
    }
  }
  // Also runs in the frame of the press, so the value jumps to the pointer at once. With a box at
  // x = 100, 200 wide, a mouse at 150 gives t = 0.25; a slider from 10 to 20 then gets 12.5. Past
  // the ends, t stays at 0 or 1.
  if (Behaviour* held = dragging_.get(); held && io.MouseDown[0] && dragRect_.width > 0.0f) {
    const float t = std::clamp((mouse.x - dragRect_.x) / dragRect_.width, 0.0f, 1.0f);
    if (auto* slider = dynamic_cast<Slider*>(held)) {
      slider->Drag(slider->minValue() + (slider->maxValue() - slider->minValue()) * t);
    } else if (auto* bar = dynamic_cast<Scrollbar*>(held)) {
      bar->Drag(t);
    }
  }
  if (io.MouseReleased[0]) {
    // The pressed widget gets its PointerUp wherever the mouse is released, but a Click only if it
    // is still the target, so sliding off cancels the click.
    if (Behaviour* held = pressed_.get()) {
      PointerUp(*held);
      if (held == target && Click(*held) && onClick) onClick();
    }
    pressed_ = nullptr;
    dragging_ = nullptr;
  }
}

void UiRenderer::DrawLoading(float width, float height) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  const float scale = UILayout::Scale(width, height);
  list->AddRectFilled({0, 0}, {width, height}, IM_COL32(12, 16, 24, 235));
  const ScreenRect title{0.0f, height * 0.5f - 70.0f * scale, width, 60.0f * scale};
  DrawText("Loading...", 44.0f * scale, title, IM_COL32(255, 255, 255, 255), true);
  const float w = 360.0f * scale, h = 10.0f * scale, x = (width - w) * 0.5f, y = height * 0.5f + 10.0f * scale;
  list->AddRectFilled({x, y}, {x + w, y + h}, IM_COL32(50, 56, 66, 255), h);
  // A negative start means no loading screen was up in the last frame; Draw resets it so that the
  // next one begins at the left.
  if (loadingStarted_ < 0.0) loadingStarted_ = Time::unscaledTime;
  // The bar shows activity, not progress. A piece 30% wide crosses in 1.25 seconds and starts
  // over: after 1 second t is 0.8 and the piece has moved 0.56 of the bar's width.
  const float t = static_cast<float>(std::fmod((Time::unscaledTime - loadingStarted_) * 0.8, 1.0));
  const float a = x + (w - w * 0.3f) * t;
  list->AddRectFilled({a, y}, {a + w * 0.3f, y + h}, IM_COL32(60, 140, 240, 255), h);
}

// Call between ImGui's NewFrame and Render. While loading, HandlePointer is skipped, but the
// widgets are still drawn beneath the overlay.
void UiRenderer::Draw(const Engine& engine, float width, float height, bool loading) {
  ImGui::SetNextWindowPos({0.0f, 0.0f});
  ImGui::SetNextWindowSize({width, height});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##canvases", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);

  // Root canvases in drawing order: the lowest sortingOrder first, ties in creation order.
  std::vector<const Canvas*> canvases;
  for (const auto& owned : engine.objects()) {
    const GameObject* go = owned.get();
    if (!go || !go->activeInHierarchy() || go->destroyRequested()) continue;
    const Canvas* canvas = go->GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    const Transform* parent = go->transform().parent();
    if (parent && UIHierarchy::CanvasOf(parent->gameObject())) continue;  // drawn with the canvas above it
    canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  const float scale = UILayout::Scale(width, height);
  const UITree::MeasureText measure = [this](const std::string& text, float size) { return Measure(text, size); };
  std::vector<UILayout::Node> trees;
  // Collect stores pointers to these nodes, the roots among them. Without the reserve a growing
  // vector would move the roots and leave those pointers dangling.
  trees.reserve(canvases.size());
  std::vector<Drawn> drawn;
  for (const Canvas* canvas : canvases) {
    trees.push_back(UITree::Build(canvas->gameObject(), measure));
    // Arranging must come after Build and before the pointer and drawing steps, which read each
    // node's rect.
    UILayout::ArrangeCanvas(trees.back(), {0.0f, 0.0f, width, height});
    Collect(trees.back(), drawn, true);
  }
  // Forgets the buffers of fields no longer drawn. The stored key is only compared, not followed,
  // so it may belong to a destroyed field.
  std::erase_if(editing_, [&](const auto& entry) {
    return std::none_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
      return d.node->object->GetComponent<InputField>() == entry.first;
    });
  });
  if (!loading) HandlePointer(drawn, scale);
  for (const Drawn& d : drawn) {
    if (d.root) continue;
    // The null check matters: a widget without a receiver would otherwise equal an empty hovered_
    // and light up.
    DrawWidget(d, hovered_ && Receiver(*d.node->object) == hovered_, scale);
  }
  if (loading) {
    DrawLoading(width, height);
  } else {
    loadingStarted_ = -1.0;
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}

}  // namespace kerbside
