#include "platform/analytics/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Paths.h"

namespace kerbside {
namespace {

std::filesystem::path& ChosenRemoteConfig() {
  static std::filesystem::path path;
  return path;
}

// Wall-clock time in UTC as "2024-05-01T12:30:05.123Z".
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

// A remote value as the text lookups return it; nullopt for values that have no text form.
std::optional<std::string> RemoteText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

}  // namespace

Analytics::Analytics(std::filesystem::path eventsFile) : eventsFile_(std::move(eventsFile)) {}

Analytics::~Analytics() = default;

Analytics& Analytics::Current() {
  Engine& engine = Engine::Current();
  if (Analytics* found = engine.FindSystem<Analytics>()) return *found;
  return engine.AddSystem<Analytics>();
}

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
  if (eventsFile_.empty()) eventsFile_ = Paths::UserDataDir() / "analytics_events.jsonl";
  initialised_ = true;
  Debug::Log("Analytics: initialised; design events go to " + eventsFile_.string());
  if (std::filesystem::path remote = RemoteConfigPath(); !remote.empty()) Load(remote);
  return true;
}

void Analytics::SetRemoteConfigPath(std::filesystem::path file) { ChosenRemoteConfig() = std::move(file); }

std::filesystem::path Analytics::RemoteConfigPath() {
  if (!ChosenRemoteConfig().empty()) return ChosenRemoteConfig();
  std::filesystem::path fromSettings = Config::GetString("analytics.remoteConfig");
  if (fromSettings.empty() || fromSettings.is_absolute()) return fromSettings;
  return Paths::ContentDir() / fromSettings;
}

// ---------------------------------------------------------------- design events

std::optional<std::string> Analytics::SendDesignEvent(std::string_view eventId) {
  Analytics* self = Running();
  if (!self) return std::string("no engine is running");
  return self->Record(eventId);
}

std::optional<std::string> Analytics::Record(std::string_view eventId) {
  if (!initialised_) return std::string("the analytics is not initialised");
  if (eventId.empty()) return std::string("the event id is empty");
  if (eventId.size() > kMaxEventIdLength) {
    return "the event id \"" + std::string(eventId.substr(0, kMaxEventIdLength)) + "...\" is longer than " +
           std::to_string(kMaxEventIdLength) + " characters";
  }
  for (char c : eventId) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string("the event id holds a control character");
  }
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["eventId"] = std::string(eventId);
  std::string text;
  try {
    text = line.dump();  // refuses text that is not UTF-8
  } catch (const nlohmann::json::exception&) {
    return std::string("the event id is not valid UTF-8 text");
  }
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
  if (!out) {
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
  droppedWarned_ = false;
  pending_.clear();
  return true;
}

// ---------------------------------------------------------------- remote configuration

std::string Analytics::RemoteValueAsText(std::string_view key, std::string_view defaultValue) {
  Analytics* self = Running();
  if (!self) return std::string(defaultValue);
  auto it = self->remoteValues_.find(key);
  return it != self->remoteValues_.end() ? it->second : std::string(defaultValue);
}

bool Analytics::IsRemoteConfigReady() {
  Analytics* self = Running();
  return self && self->remoteReady_;
}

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
  std::ifstream in(file);
  if (!in) {
    Debug::LogWarning("Analytics: remote configuration file " + file.string() +
                      " not found; remote values are unchanged");
    return false;
  }
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("Analytics: remote configuration file " + file.string() + " is not valid JSON (" + e.what() +
                    "); remote values are unchanged");
    return false;
  }
  if (!parsed.is_object()) {
    Debug::LogError("Analytics: remote configuration file " + file.string() +
                    " is not a JSON object of keys and values; remote values are unchanged");
    return false;
  }
  std::map<std::string, std::string, std::less<>> values;
  for (const auto& [key, value] : parsed.items()) {
    if (std::optional<std::string> text = RemoteText(value)) {
      values[key] = std::move(*text);
    } else {
      Debug::LogWarning("Analytics: remote value \"" + key + "\" in " + file.string() +
                        " is not text, a number or a boolean; skipped");
    }
  }
  remoteValues_ = std::move(values);
  remoteReady_ = true;
  updatePending_ = true;
  Debug::Log("Analytics: loaded " + std::to_string(remoteValues_.size()) + " remote value(s) from " + file.string());
  return true;
}

// ---------------------------------------------------------------- the frame

void Analytics::EndOfFrame() {
  Flush();
  if (updatePending_) {
    updatePending_ = false;
    remoteConfigUpdated_.Emit();
  }
}

void Analytics::Shutdown() { Flush(); }

}  // namespace kerbside
