#pragma once
// Fetches the remote configuration document from an http or https URL with libcurl: no other
// protocol (also on redirects), a short timeout, a size limit, TLS certificates checked, and
// only a 200 answer counts. Blocking; the analytics runs it on a worker thread.

#include <atomic>
#include <cstddef>
#include <string>

namespace kerbside {

struct RemoteConfigFetch {
  struct Limits {
    double timeoutSeconds = 5.0;
    size_t maxBytes = 64 * 1024;
  };
  struct Result {
    bool ok = false;
    std::string body;   // the document, when ok
    std::string error;  // why not, otherwise
  };

  static bool IsUrl(const std::string& source);
  // The URL without user name, password, query or fragment, for the log.
  static std::string ForLog(const std::string& url);
  // Sets libcurl up for the process; call once from the main thread before fetching.
  static void GlobalInit();
  // `cancel` set by another thread ends the transfer early.
  static Result Fetch(const std::string& url, const Limits& limits, const std::atomic<bool>& cancel);
};

}  // namespace kerbside
