/*
 * Answers the game's questions about its host by asking the operating system, with fixed network
 * modes and a headless flag to override it. Creating a Device makes it the one Current returns.
 * BeginFrame has to run every frame for back-key presses to arrive and end, and the network lookup
 * is cached by frame number. OpenURL checks the link before it looks at the headless flag or
 * launches anything, and Quit only passes a request to the engine, if there is one.
 */
#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

extern char** environ;

namespace kerbside {
namespace {

Device* current = nullptr;

}  // namespace

Device::Device() { current = this; }

Device::~Device() {
  // An older device going away must not clear a newer one that has taken its place.
  if (current == this) current = nullptr;
}

Device& Device::Current() {
  assert(current && "no device is set up");
  return *current;
}

bool Device::HasCurrent() { return current != nullptr; }

NetworkMode Device::ModeFromConfig() {
  std::string mode = Config::GetString("network", "auto");
  if (mode == "online") return NetworkMode::Online;
  if (mode == "offline") return NetworkMode::Offline;
  if (mode != "auto") Debug::LogWarning("The network setting '" + mode + "' is not auto, online or offline; using auto");
  return NetworkMode::Auto;
}

void Device::BeginFrame() {
  // Shifting the flag here gives a press one whole frame, wherever in the frame before it came;
  // two presses in one frame count as one.
  backDown_ = backPending_;
  backPending_ = false;
}

bool Device::HasNetworkInterface() {
  if (cachedFrame_ == Time::frameCount) return cachedNetwork_;
  cachedFrame_ = Time::frameCount;
  cachedNetwork_ = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface with no address.
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
      cachedNetwork_ = true;
      break;
    }
  }
  freeifaddrs(list);
  return cachedNetwork_;
}

NetworkReachability Device::internetReachability() {
  switch (mode_) {
    case NetworkMode::Online: return NetworkReachability::ReachableViaLocalAreaNetwork;
    case NetworkMode::Offline: return NetworkReachability::NotReachable;
    case NetworkMode::Auto: break;
  }
  return HasNetworkInterface() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

int Device::systemMemorySize() const {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Multiplying in long long before dividing keeps the whole size: 2,097,152 pages of 4,096 bytes
  // give 8,192.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

bool Device::IsOpenableLink(const std::string& url) {
  std::string lower(url.size(), '\0');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  size_t hostStart = lower.find("://") + 3;
  if (!scheme || url.size() <= hostStart) return false;
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool Device::OpenURL(const std::string& url) {
  if (!IsOpenableLink(url)) {
    Debug::LogWarning("Refused to open a link that is not http or https: " + url);
    return false;
  }
  if (headless_) {
    Debug::Log("Open link: " + url);
    return true;
  }
  // The link goes to the opener as one argument; no shell ever sees it.
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  // posix_spawnp returns an error number rather than setting errno. Success means the opener was
  // started, not that a page opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Debug::LogWarning("Could not start a browser for " + url);
    return false;
  }
  return true;
}

void Device::Quit() {
  Debug::Log("Quit requested");
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

}  // namespace kerbside
