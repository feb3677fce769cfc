#include "multiplayer/TolvNetwork.h"

namespace kerbside {

void TolvNetwork::GoToMenu() {}

void TolvNetwork::RestartGame() {}

void TolvNetwork::Bind(Bindings& b) {
  b.Add("GoToMenu", &TolvNetwork::GoToMenu);
  b.Add("RestartGame", &TolvNetwork::RestartGame);
}

}  // namespace kerbside
