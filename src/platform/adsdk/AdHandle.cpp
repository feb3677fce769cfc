/*
 * Passes load and show requests to the simulation while the ad is not disposed, and registers
 * itself as the listener of its unit.
 */
#include "platform/adsdk/AdHandle.h"

#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

AdHandle::AdHandle(AdNetwork network, AdFormat format, std::string placement)
    : unit_(std::make_shared<AdUnit>(network, format, std::move(placement))) {
  unit_->events = this;
}

AdHandle::~AdHandle() { Dispose(); }

void AdHandle::Register(GameObject& owner) {
  unit_->owner = Ref<GameObject>(owner);
  unit_->registered = true;
}

void AdHandle::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The simulation takes a null listener as disposed: it skips a queued unit and sends no further
  // events.
  unit_->events = nullptr;
  unit_->wantShown = false;
}

void AdHandle::StartLoad() {
  if (!disposed_) AdSimulation::Current().Load(unit_);
}

bool AdHandle::StartShow() { return !disposed_ && AdSimulation::Current().Show(unit_); }

}  // namespace kerbside
