/*
 * Downloads one document over http or https with libcurl, blocking the calling thread until it
 * ends. Fetch points libcurl's write and progress callbacks at one Transfer on its stack:
 * WriteBody collects the body up to the size limit and Progress polls the caller's cancel flag.
 * Fetch then turns the outcome into a body or an error text. GlobalInit must have run before the
 * first Fetch.
 */
#include "platform/analytics/RemoteConfigFetch.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

namespace kerbside {
namespace {

// State shared by Fetch and its two callbacks. The cancel flag belongs to the caller and must
// outlive the transfer.
struct Transfer {
  std::string body;
  size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // A body of exactly maxBytes is accepted. With a limit of 65536 and 60000 bytes held, a chunk of
  // 6000 is refused whole, since 66000 is over.
  if (t->body.size() + bytes > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

// A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which Fetch reports as
// cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

}  // namespace

bool RemoteConfigFetch::IsUrl(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

std::string RemoteConfigFetch::ForLog(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  std::string rest = url.substr(scheme + 3);
  // The query goes first, so that a '/' or '@' inside it cannot mislead the searches below.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  // Searching back from the first slash keeps an '@' of the path: after the scheme,
  // "u:p@host/a@b?x=1" becomes "host/a@b".
  const size_t at = rest.rfind('@', slash);
  if (at != std::string::npos) rest = rest.substr(at + 1);  // never log a user name or password
  return url.substr(0, scheme + 3) + rest;
}

void RemoteConfigFetch::GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit([] { curl_global_cleanup(); });
  });
}

RemoteConfigFetch::Result RemoteConfigFetch::Fetch(const std::string& url, const Limits& limits,
                                                   const std::atomic<bool>& cancel) {
  Result result;
  if (!IsUrl(url)) {
    result.error = "only http and https addresses are fetched";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "libcurl could not be started";
    return result;
  }
  Transfer transfer{{}, limits.maxBytes, false, &cancel};
  char errorText[CURL_ERROR_SIZE] = {};
  // Whole milliseconds, so 5.0 gives 5000. A limit under 0.001 would become 0, which libcurl reads
  // as no time limit for the transfer.
  const long timeoutMs = static_cast<long>(limits.timeoutSeconds * 1000.0);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for timeouts, which do not suit a worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Stops early when the server announces its size; WriteBody covers answers of unannounced
  // length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // libcurl calls the progress function only with this switched off, so cancelling depends on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kerbside");
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  // Tested first because a refusal by WriteBody reaches here as a plain write error, which would
  // hide the real reason.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = fmt::format("the document is larger than {} bytes", limits.maxBytes);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "the fetch was cancelled";
  } else if (code != CURLE_OK) {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (status != 200) {
    result.error = fmt::format("the server answered {}", status);
  } else {
    result.ok = true;
    result.body = std::move(transfer.body);
  }
  return result;
}

}  // namespace kerbside
