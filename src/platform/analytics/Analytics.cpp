/*
 * Queues design events in memory and appends them to a file as JSON lines, and serves remote
 * configuration values as text. Start picks the configuration source: a file is loaded on the
 * spot, a URL is fetched on a worker thread. File, cache and fetched document all pass through
 * Apply, which replaces the values and marks an update. EndOfFrame writes the events, collects a
 * finished fetch and tells subscribers, so apart from the download itself the work stays on the
 * calling thread. The static calls go through Running and fall back to a default or an error when
 * no engine runs.
 */
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/analytics/RemoteConfigFetch.h"
#include "platform/device/Device.h"

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"

namespace kerbside {
namespace {

// A function-local static, so the choice belongs to the process rather than to one Analytics and
// can be made before an engine exists. Empty means the settings file decides.
std::filesystem::path& ChosenRemoteConfig() {
  static std::filesystem::path path;
  return path;
}

// Wall-clock time in UTC as "2024-05-01T12:30:05.123Z".
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part of the second that time_t drops: 1714566605123 ms leaves 123.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm counts years from 1900 and months from 0, so 124 and 4 print as 2024-05.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

// A remote value as the text lookups return it; nullopt for values that have no text form.
std::optional<std::string> RemoteText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  // Numbers come back in JSON form, so 1.50 in the document reads as "1.5".
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

}  // namespace

// A fetch on its worker thread; the main thread reads the result once `done` is set.
struct Analytics::FetchJob {
  // Set by the main thread in StopFetch and handed to the running fetch.
  std::atomic<bool> cancel{false};
  // The worker stores this after the result, so once the main thread reads true the whole result
  // is visible to it.
  std::atomic<bool> done{false};
  RemoteConfigFetch::Result result;
  std::thread thread;
};

Analytics::Analytics(std::filesystem::path eventsFile) : eventsFile_(std::move(eventsFile)) {}

Analytics::~Analytics() { StopFetch(); }

Analytics& Analytics::Current() {
  Engine& engine = Engine::Current();
  if (Analytics* found = engine.FindSystem<Analytics>()) return *found;
  return engine.AddSystem<Analytics>();
}

// Null only without an engine; otherwise Current adds the system if it is missing, so even a query
// such as IsInitialised can create it.
Analytics* Analytics::Running() { return Engine::HasCurrent() ? &Current() : nullptr; }

// ---------------------------------------------------------------- initialisation

bool Analytics::Initialise() {
  return Initialise(Config::GetString("analytics.gameKey"), Config::GetString("analytics.secretKey"));
}

bool Analytics::Initialise(const std::string& gameKey, const std::string& secretKey) {
  Analytics* self = Running();
  if (!self) {
    Debug::LogError("Analytics: cannot initialise without a running engine");
    return false;
  }
  return self->Start(gameKey, secretKey);
}

bool Analytics::IsInitialised() {
  Analytics* self = Running();
  return self && self->initialised_;
}

bool Analytics::Start(const std::string& gameKey, const std::string& secretKey) {
  if (initialised_) return true;  // a second start (the boot scene opened again) changes nothing
  // Name the missing setting, never the values.
  if (gameKey.empty() || secretKey.empty()) {
    Debug::LogError(std::string("Analytics: cannot initialise: the settings file has no ") +
                    (gameKey.empty() ? "analytics.gameKey" : "analytics.secretKey"));
    return false;
  }
  gameKey_ = gameKey;
  secretKey_ = secretKey;
  // A path given to the constructor wins over the default in the user data folder.
  if (eventsFile_.empty()) eventsFile_ = Paths::UserDataDir() / "analytics_events.jsonl";
  initialised_ = true;
  Debug::Log("Analytics: initialised; design events go to " + eventsFile_.string());
  const std::string source = RemoteConfigSource();
  if (RemoteConfigFetch::IsUrl(source)) {
    StartFetch(source);
  } else if (std::filesystem::path remote = RemoteConfigPath(); !remote.empty()) {
    Load(remote);
  }
  // True even when the remote configuration could not be loaded or fetched; events work without
  // it.
  return true;
}

// Only stores the choice, which takes precedence over the setting. Start reads it, so a call after
// initialisation loads nothing by itself.
void Analytics::SetRemoteConfigPath(std::filesystem::path fileOrUrl) { ChosenRemoteConfig() = std::move(fileOrUrl); }

std::string Analytics::RemoteConfigSource() {
  if (!ChosenRemoteConfig().empty()) return ChosenRemoteConfig().string();
  return Config::GetString("analytics.remoteConfig");
}

std::filesystem::path Analytics::RemoteConfigPath() {
  const std::string source = RemoteConfigSource();
  if (source.empty() || RemoteConfigFetch::IsUrl(source)) return {};
  std::filesystem::path file = source;
  // A chosen path is used as given, while a relative path from the settings is taken from the
  // content folder: "remote.json" there means ContentDir()/remote.json.
  if (!ChosenRemoteConfig().empty() || file.is_absolute()) return file;
  return Paths::ContentDir() / file;
}

std::filesystem::path Analytics::RemoteConfigCachePath() { return Paths::UserDataDir() / "remote_config.json"; }

// ---------------------------------------------------------------- design events

std::optional<std::string> Analytics::SendDesignEvent(std::string_view eventId) {
  Analytics* self = Running();
  if (!self) return std::string("no engine is running");
  return self->Record(eventId);
}

// Returns nullopt when the event was queued, otherwise the reason it was refused. Nothing reaches
// the file until Flush.
std::optional<std::string> Analytics::Record(std::string_view eventId) {
  if (!initialised_) return std::string("the analytics is not initialised");
  if (eventId.empty()) return std::string("the event id is empty");
  // size() counts bytes, so an id with accented letters reaches the limit with fewer characters.
  if (eventId.size() > kMaxEventIdLength) {
    return "the event id \"" + std::string(eventId.substr(0, kMaxEventIdLength)) + "...\" is longer than " +
           std::to_string(kMaxEventIdLength) + " characters";
  }
  for (char c : eventId) {
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would otherwise be negative and
    // pass for a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string("the event id holds a control character");
  }
  // The ordered variant keeps insertion order, so "time" comes before "eventId" in each line.
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["eventId"] = std::string(eventId);
  std::string text;
  try {
    text = line.dump();  // refuses text that is not UTF-8
  } catch (const nlohmann::json::exception&) {
    return std::string("the event id is not valid UTF-8 text");
  }
  // One event leaves for the one added below, so the queue stays at kMaxPendingEvents while the
  // file cannot be written.
  if (pending_.size() >= kMaxPendingEvents) {
    // The file has been failing for a long time; keep the newest events.
    pending_.erase(pending_.begin());
    if (!droppedWarned_) {
      Debug::LogWarning("Analytics: too many unwritten events; dropping the oldest");
      droppedWarned_ = true;
    }
  }
  pending_.push_back(std::move(text));
  return std::nullopt;
}

bool Analytics::Flush() {
  if (pending_.empty()) return true;
  std::ofstream out(eventsFile_, std::ios::app);
  if (out) {
    for (const std::string& line : pending_) out << line << '\n';
    out.flush();
  }
  // Checked after the flush, so this covers a file that did not open as well as a write that
  // failed. The queue is kept for the next frame's attempt.
  if (!out) {
    // Flush runs every frame, so the error is logged once per run of failures, not on each
    // attempt.
    if (!writeFailing_) {
      Debug::LogError("Analytics: cannot write design events to " + eventsFile_.string() + ": " +
                      std::strerror(errno) + "; they are kept and written later");
      writeFailing_ = true;
    }
    return false;
  }
  if (writeFailing_) {
    Debug::Log("Analytics: design events are written to " + eventsFile_.string() + " again");
    writeFailing_ = false;
  }
  // The file works again, so a later overflow may warn anew.
  droppedWarned_ = false;
  pending_.clear();
  return true;
}

// ---------------------------------------------------------------- remote configuration

std::string Analytics::RemoteValueAsText(std::string_view key, std::string_view defaultValue) {
  // The default is returned without an engine, before any document has loaded, and for a key the
  // document lacks or whose value was skipped.
  Analytics* self = Running();
  if (!self) return std::string(defaultValue);
  auto it = self->remoteValues_.find(key);
  return it != self->remoteValues_.end() ? it->second : std::string(defaultValue);
}

bool Analytics::IsRemoteConfigReady() {
  Analytics* self = Running();
  return self && self->remoteReady_;
}

// Past updates are not replayed: a subscriber that arrives after the values were announced should
// check IsRemoteConfigReady as well. Without an engine or a function the returned subscription is
// empty.
Subscription Analytics::SubscribeRemoteConfigUpdated(std::function<void()> onUpdated) {
  Analytics* self = Running();
  if (!self || !onUpdated) return {};
  return self->remoteConfigUpdated_.Subscribe(std::move(onUpdated));
}

bool Analytics::LoadRemoteConfig(const std::filesystem::path& file) {
  Analytics* self = Running();
  if (!self) {
    Debug::LogError("Analytics: cannot load remote configuration without a running engine");
    return false;
  }
  return self->Load(file);
}

bool Analytics::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogWarning("Analytics: remote configuration file " + file.string() +
                      " not found; remote values are unchanged");
    return false;
  }
  std::ostringstream text;
  // An empty file gives empty text, which Apply rejects as invalid JSON, leaving the values alone.
  text << in.rdbuf();
  return Apply(text.str(), "file " + file.string());
}

bool Analytics::Apply(const std::string& text, const std::string& what) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("Analytics: remote configuration " + what + " is not valid JSON (" + e.what() +
                    "); remote values are unchanged");
    return false;
  }
  if (!parsed.is_object()) {
    Debug::LogError("Analytics: remote configuration " + what +
                    " is not a JSON object of keys and values; remote values are unchanged");
    return false;
  }
  // Built aside and swapped in whole, so keys missing from the new document disappear instead of
  // lingering. A document {"a": 1, "b": null} leaves one value, "a" as "1", and a warning for "b".
  std::map<std::string, std::string, std::less<>> values;
  for (const auto& [key, value] : parsed.items()) {
    if (std::optional<std::string> valueText = RemoteText(value)) {
      values[key] = std::move(*valueText);
    } else {
      Debug::LogWarning("Analytics: remote value \"" + key + "\" in " + what +
                        " is not text, a number or a boolean; skipped");
    }
  }
  remoteValues_ = std::move(values);
  remoteReady_ = true;
  // Only a mark: subscribers hear at the end of the frame, once even if two documents were applied
  // before then.
  updatePending_ = true;
  Debug::Log("Analytics: loaded " + std::to_string(remoteValues_.size()) + " remote value(s) from " + what);
  return true;
}

// ---------------------------------------------------------------- fetching

bool Analytics::FetchRemoteConfig(const std::string& url) {
  Analytics* self = Running();
  if (!self) {
    Debug::LogError("Analytics: cannot fetch remote configuration without a running engine");
    return false;
  }
  if (!RemoteConfigFetch::IsUrl(url)) {
    Debug::LogError("Analytics: remote configuration is fetched only from http or https addresses");
    return false;
  }
  return self->StartFetch(url);
}

bool Analytics::StartFetch(const std::string& url) {
  // The last good document applies at once, so an offline start keeps the values it had.
  const std::filesystem::path cache = RemoteConfigCachePath();
  std::error_code ignored;
  // Skipped once any document has been applied, so a later fetch does not put older cached values
  // over newer ones.
  if (!remoteReady_ && std::filesystem::exists(cache, ignored)) cacheApplied_ = Load(cache);
  // Returns before StopFetch, so a fetch already under way is left running. False here means no
  // fetch began, though the cache may have been applied.
  if (Device::HasCurrent() && Device::Current().internetReachability() == NetworkReachability::NotReachable) {
    Debug::Log("Analytics: offline; remote values are not fetched from " + RemoteConfigFetch::ForLog(url));
    return false;
  }
  // An earlier fetch must be joined first: replacing its job would destroy a joinable std::thread,
  // which terminates the program.
  StopFetch();
  RemoteConfigFetch::Limits limits;
  // A setting of 0 becomes 0.1 seconds and 300 becomes 60.
  limits.timeoutSeconds = std::clamp(static_cast<double>(Config::GetFloat("analytics.remoteConfigTimeout",
                                                                          static_cast<float>(kRemoteConfigTimeout))),
                                     0.1, 60.0);
  // Clamped while still an int, so -1 becomes 1 byte instead of a huge size_t; the upper bound is
  // 16777216 bytes.
  limits.maxBytes = static_cast<size_t>(
      std::clamp(Config::GetInt("analytics.remoteConfigMaxBytes", static_cast<int>(kRemoteConfigMaxBytes)), 1,
                 16 * 1024 * 1024));
  RemoteConfigFetch::GlobalInit();
  fetchUrl_ = url;
  fetch_ = std::make_shared<FetchJob>();
  // The worker holds a bare pointer to the job, so the job must outlive the thread; FinishFetch
  // and StopFetch both join before letting it go. The URL and limits are copied.
  fetch_->thread = std::thread([job = fetch_.get(), url, limits] {
    job->result = RemoteConfigFetch::Fetch(url, limits, job->cancel);
    job->done = true;
  });
  Debug::Log("Analytics: fetching remote values from " + RemoteConfigFetch::ForLog(url));
  return true;
}

// Needs a job whose `done` is set: fetch_ is used unchecked, and the join is then short.
void Analytics::FinishFetch() {
  std::shared_ptr<FetchJob> job = std::move(fetch_);
  fetch_.reset();
  job->thread.join();
  const std::string from = RemoteConfigFetch::ForLog(fetchUrl_);
  if (!job->result.ok) {
    Debug::LogWarning("Analytics: remote values could not be fetched from " + from + ": " + job->result.error + "; " +
                      (cacheApplied_ ? "the last good values stay" : "the built-in values stay"));
    return;
  }
  // Only a document that was applied reaches the cache, so a malformed answer cannot replace the
  // last good one.
  if (!Apply(job->result.body, "document from " + from)) return;
  // Kept for the next start; written beside and renamed, so a crash never leaves half a file.
  const std::filesystem::path cache = RemoteConfigCachePath();
  std::filesystem::path partial = cache;
  partial += ".partial";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << job->result.body;
    out.flush();
    if (!out) {
      Debug::LogWarning("Analytics: cannot keep the remote values in " + cache.string() + ": " + std::strerror(errno));
      return;
    }
  }
  // With an error_code a failed rename is logged instead of thrown; the new values are already in
  // use either way.
  std::error_code error;
  std::filesystem::rename(partial, cache, error);
  if (error) Debug::LogWarning("Analytics: cannot keep the remote values in " + cache.string() + ": " + error.message());
}

// Blocks until the worker has ended and discards its result. Without a fetch it does nothing, so
// the destructor may call it again after Shutdown.
void Analytics::StopFetch() {
  if (!fetch_) return;
  fetch_->cancel = true;
  fetch_->thread.join();
  fetch_.reset();
}

// ---------------------------------------------------------------- the frame

void Analytics::EndOfFrame() {
  Flush();
  // Comes before the update check, so values fetched by now are announced in this same frame.
  if (fetch_ && fetch_->done) FinishFetch();
  if (updatePending_) {
    // Cleared before Emit, so a subscriber that loads another document gets a new announcement at
    // the next frame's end.
    updatePending_ = false;
    remoteConfigUpdated_.Emit();
  }
}

void Analytics::Shutdown() {
  StopFetch();
  // The last attempt to write events queued since the previous frame.
  Flush();
}

}  // namespace kerbside
