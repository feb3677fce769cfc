#pragma once
// The base of every listener component: registers its record with the channel while it is
// enabled and answers raises through OnEventRaised, which derived listeners override.

#include "core/GameEventListener.h"
#include "platform/engine/Behaviour.h"

namespace kerbside {

class GameEventListenerMB : public Behaviour {
 public:
  // The base response: with `debug` set, logs "Event_{0}_Raised_on_{1}".
  virtual void OnEventRaised();

  void OnEnable() override;
  void OnDisable() override;
  nlohmann::json Inspect() const override;

  GameEventListener listener;
  bool debug = false;

 private:
  GameEventListener::TargetId target_ = 0;
};

}  // namespace kerbside
