#pragma once
// A device whose answers tests set: reachability, memory, and a record of opened links.

#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace kerbside {

class FakeDevice : public Device {
 public:
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int memoryMB = 4096;
  std::vector<std::string> openedLinks;
  int quitCount = 0;

  NetworkReachability internetReachability() override { return reachability; }
  int systemMemorySize() const override { return memoryMB; }
  bool OpenURL(const std::string& url) override {
    if (!IsOpenableLink(url)) return false;
    openedLinks.push_back(url);
    return true;
  }
  void Quit() override {
    ++quitCount;
    Device::Quit();
  }
};

}  // namespace kerbside
