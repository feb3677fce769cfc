#pragma once
// The base of every widget a player operates (buttons, toggles, sliders, dropdowns, input
// fields, scrollbars): the interactable switch and the player's pointer actions.
//
// A player can reach a widget when it is active and enabled, interactable, every canvas
// above it is enabled and no canvas group above it is locked or lets pointers through.
// Click, PointerDown and PointerUp are what the scenario runner's press and pointer steps
// call; an unreachable widget ignores them. A release still reaches a widget whose press
// was taken, even if it became locked meanwhile, so a held action always ends.

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"

namespace kerbside {

class Selectable : public Behaviour {
 public:
  bool interactable = true;

  // Its own switch and every canvas group above it allow interaction.
  bool IsInteractable() const;
  // A player's pointer can reach and use it now (see above).
  bool IsPointerReachable() const;
  // Pressed and not yet released.
  bool isPressed() const { return pressed_; }

  // Each returns whether the action reached the widget. A click, press or release goes to
  // every active behaviour of the object (OnPointerClick, OnPointerDown, OnPointerUp).
  bool Click();
  bool PointerDown();
  bool PointerUp();

  static void Bind(Bindings& b);
  void OnDisable() override;
  nlohmann::json Inspect() const override;

 protected:
  // The name used in error messages: "<Type> '<object>'".
  std::string Describe() const;

  bool pressed_ = false;
};

}  // namespace kerbside
