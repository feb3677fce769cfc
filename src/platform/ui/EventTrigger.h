#pragma once
// Turns the pointer events an object receives into event hooks the scene wires: a press
// (`onPointerDown`), a release (`onPointerUp`) and a click (`onPointerClick`). It works on
// any object, a widget or not. Unlike a button it does not follow interactable switches:
// it listens while it is enabled, so a control is locked by disabling its trigger too.
//
// PointerDown, PointerUp and Click are the player's actions on the trigger's object, for
// objects without a widget: they reach it while it is active, under enabled canvases and
// not behind a canvas group that lets pointers through.

#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class EventTrigger : public Behaviour {
 public:
  EventHook onPointerDown;
  EventHook onPointerUp;
  EventHook onPointerClick;

  void OnPointerDown() override { onPointerDown.Invoke(); }
  void OnPointerUp() override { onPointerUp.Invoke(); }
  void OnPointerClick() override { onPointerClick.Invoke(); }

  // Each returns whether the action reached the object (and so every behaviour on it).
  bool PointerDown();
  bool PointerUp();
  bool Click();

  static void Bind(Bindings& b);

 private:
  bool Reachable() const;
};

}  // namespace kerbside
