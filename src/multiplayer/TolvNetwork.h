#pragma once
// The networked match of the level scene. Its behaviour arrives with the networked match;
// for now it offers the two calls the gameplay controller makes when leaving a level.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class TolvNetwork : public Behaviour {
 public:
  // Leaves the online room on the way to the menu (nothing to leave yet).
  void GoToMenu();
  // Leaves the online room before the level restarts (nothing to leave yet).
  void RestartGame();
  static void Bind(Bindings& b);
};

}  // namespace kerbside
