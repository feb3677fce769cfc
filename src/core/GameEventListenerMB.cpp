/*
 * Ties a listener record to the time its component is enabled. Enabling registers the record and
 * adds a target that calls the virtual OnEventRaised, so a derived override runs; disabling undoes
 * both.
 */
#include "core/GameEventListenerMB.h"

#include <fmt/format.h>

#include "core/GameEvent.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace kerbside {

void GameEventListenerMB::OnEventRaised() {
  if (!debug) return;
  Debug::Log(fmt::format("Event_{0}_Raised_on_{1}", listener.Event ? listener.Event->name : "", gameObject().name()));
}

void GameEventListenerMB::OnEnable() {
  listener.RegisterSelf();
  target_ = listener.AddTarget([this] { OnEventRaised(); });
}

void GameEventListenerMB::OnDisable() {
  // The id kept from OnEnable removes just this component's target; targets added by others stay.
  listener.RemoveTarget(target_);
  target_ = 0;
  listener.UnregisterSelf();
}

nlohmann::json GameEventListenerMB::Inspect() const {
  auto j = Behaviour::Inspect();
  j["event"] = listener.Event ? listener.Event->name : "";
  return j;
}

}  // namespace kerbside
