#pragma once
// Chooses the passenger of a pick-up stop when the level starts: one of its candidates at
// random, the others switched off.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class PassengerPickupController;

class PassengerSelector : public Behaviour {
 public:
  void Start() override;
  nlohmann::json Inspect() const override;

  std::vector<Ref<GameObject>> passengers;  // candidates, each with a walker that starts disabled
  Ref<PassengerPickupController> pickUpController;

 private:
  int chosen_ = -1;
};

}  // namespace kerbside
