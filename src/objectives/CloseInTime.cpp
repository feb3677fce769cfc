/*
 * Schedules one delayed call at start-up, and that call deactivates the object the component sits
 * on.
 */
#include "objectives/CloseInTime.h"

#include "platform/engine/GameObject.h"

namespace kerbside {

void CloseInTime::Start() { Invoke("CloseSelf", timeDelay, [this] { CloseSelf(); }); }

void CloseInTime::CloseSelf() { gameObject().SetActive(false); }

void CloseInTime::Bind(Bindings& b) { b.Add("CloseSelf", &CloseInTime::CloseSelf); }

}  // namespace kerbside
