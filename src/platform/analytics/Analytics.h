#pragma once
// The analytics: design events appended as JSON lines to a file in the data folder, and
// remote configuration values with an update notice. The values come from an http or https
// URL, fetched in the background, or from a local JSON file (offline play and tests). A
// fetched document that is good is kept in the data folder, and at the next start those last
// good values apply at once, before (or without) a new fetch. Game code uses the static
// operations; they reach the running engine's analytics, made on first use.
//
// The identity (game key and secret key) comes from the settings file and is never logged
// nor written to the events file.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Notice.h"
#include "platform/engine/Subscription.h"

namespace kerbside {

class Analytics : public EngineSystem {
 public:
  // Longest accepted event id, in bytes.
  static constexpr size_t kMaxEventIdLength = 64;
  // Events kept for a later write while the events file cannot be written.
  static constexpr size_t kMaxPendingEvents = 10000;

  // `eventsFile` empty: "analytics_events.jsonl" in the player's data folder.
  explicit Analytics(std::filesystem::path eventsFile = {});
  ~Analytics() override;

  // The running engine's analytics, added to it when missing.
  static Analytics& Current();

  // --- the game's interface ---

  // Starts the analytics with the identity from the settings file ("analytics.gameKey",
  // "analytics.secretKey"), then loads the remote configuration if one is set: a file at
  // once; from a URL the cached values at once and the fetched ones when they come. Returns
  // whether the analytics is initialised; a missing identity is logged and leaves it off.
  static bool Initialise();
  static bool Initialise(const std::string& gameKey, const std::string& secretKey);
  static bool IsInitialised();

  // Records one design event. Returns the error text when it was refused (not initialised,
  // an empty, overlong or unprintable id); the event is then not recorded.
  [[nodiscard]] static std::optional<std::string> SendDesignEvent(std::string_view eventId);

  // The remote value of `key` as text, or `defaultValue` when there is none. Numbers read
  // in their JSON form ("7", "1.5"), booleans as "True" or "False".
  static std::string RemoteValueAsText(std::string_view key, std::string_view defaultValue);
  // True once a remote configuration file has been loaded.
  static bool IsRemoteConfigReady();
  // Calls `onUpdated` at the end of every frame in which remote values were loaded, for as
  // long as the returned subscription lives (keep it as a field of the listener). Listeners
  // that subscribe while a scene starts up still hear a notice caused by a load in the same frame.
  [[nodiscard]] static Subscription SubscribeRemoteConfigUpdated(std::function<void()> onUpdated);
  // Reads a remote configuration file now: a JSON object of key to text, number or boolean.
  // The values replace the current ones and the update notice follows. A missing or
  // malformed file is logged and changes nothing.
  static bool LoadRemoteConfig(const std::filesystem::path& file);
  // Fetches the remote values from an http or https URL in the background (the cached last
  // good values apply first); they replace the current ones when a good document comes, and
  // are kept for the next start. A failed fetch or a bad document is logged and changes
  // nothing. False when the fetch was not started (not a URL, no engine, offline).
  static bool FetchRemoteConfig(const std::string& url);

  // The remote configuration Initialise loads, a file or a URL, for the whole process (the
  // program's --remote-config option); it wins over "analytics.remoteConfig" of the settings
  // file. Empty goes back to the settings file.
  static void SetRemoteConfigPath(std::filesystem::path fileOrUrl);
  // What Initialise would load: the program's choice, else the settings file's, else empty.
  static std::string RemoteConfigSource();
  // The file Initialise would load (relative settings paths are in the content folder);
  // empty when the source is a URL or nothing is set.
  static std::filesystem::path RemoteConfigPath();
  // Where the last good fetched document is kept: "remote_config.json" in the data folder.
  static std::filesystem::path RemoteConfigCachePath();
  // Fetch limits, from "analytics.remoteConfigTimeout" (seconds) and
  // "analytics.remoteConfigMaxBytes" of the settings file.
  static constexpr double kRemoteConfigTimeout = 5.0;
  static constexpr size_t kRemoteConfigMaxBytes = 64 * 1024;

  // --- the system ---

  const std::filesystem::path& eventsFile() const { return eventsFile_; }
  size_t pendingEvents() const { return pending_.size(); }
  // Appends the recorded events to the events file. Returns false when that failed; the
  // events are kept and written with the next flush.
  bool Flush();
  // True while a fetch of remote values runs.
  bool fetching() const { return fetch_ != nullptr; }

  void EndOfFrame() override;
  void Shutdown() override;

 private:
  static Analytics* Running();

  bool Start(const std::string& gameKey, const std::string& secretKey);
  std::optional<std::string> Record(std::string_view eventId);
  bool Load(const std::filesystem::path& file);
  // Takes a document's values; `what` names it in the log. A bad document changes nothing.
  bool Apply(const std::string& text, const std::string& what);
  bool StartFetch(const std::string& url);
  void FinishFetch();
  void StopFetch();

  struct FetchJob;

  std::filesystem::path eventsFile_;
  bool initialised_ = false;
  // Kept in memory only: never logged, never written to the events file.
  std::string gameKey_;
  std::string secretKey_;

  std::vector<std::string> pending_;  // JSON lines not yet written
  bool writeFailing_ = false;         // the failure has been logged; say so again when it clears
  bool droppedWarned_ = false;

  std::map<std::string, std::string, std::less<>> remoteValues_;
  bool remoteReady_ = false;
  bool updatePending_ = false;
  Notice<> remoteConfigUpdated_;

  std::shared_ptr<FetchJob> fetch_;
  std::string fetchUrl_;
  bool cacheApplied_ = false;
};

}  // namespace kerbside
