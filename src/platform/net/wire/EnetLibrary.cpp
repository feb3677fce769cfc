/*
 * Starts ENet at most once and keeps the result, so a failed first attempt is final and each later
 * call returns false too.
 */
#include "platform/net/wire/EnetLibrary.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kerbside::net {

bool EnsureEnet() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    ready = enet_initialize() == 0;
    if (ready) {
      std::atexit(enet_deinitialize);
    } else {
      std::fprintf(stderr, "ENet could not be initialised\n");
    }
  });
  return ready;
}

}  // namespace kerbside::net
