#pragma once
// On every networked vehicle template. Another player's copy of a vehicle is not the local
// player's: it takes no input, is not tagged "Player" (so a remote car in the water or in a
// destination never ends the local level), and is kinematic, moved only by its
// NetworkTransform. The owner's copy is left as the template made it.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class NetworkedVehicle : public Behaviour {
 public:
  void Awake() override;
  bool isRemote() const { return remote_; }
  nlohmann::json Inspect() const override;

 private:
  void MakeRemote();
  bool remote_ = false;
};

}  // namespace kerbside
