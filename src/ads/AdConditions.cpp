/*
 * Both checks ask the current device afresh on every call, keep no state, and answer false without
 * a device.
 */
#include "ads/AdConditions.h"

#include "platform/device/Device.h"

namespace kerbside {

bool AdConditions::Online() {
  return Device::HasCurrent() && Device::Current().internetReachability() != NetworkReachability::NotReachable;
}

bool AdConditions::EnoughMemory(int leastMB) {
  return Device::HasCurrent() && Device::Current().systemMemorySize() > leastMB;
}

}  // namespace kerbside
