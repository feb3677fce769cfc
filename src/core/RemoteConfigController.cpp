/*
 * Copies remotely supplied values into shared value assets and announces when the pass is done.
 * Awake makes the newest controller the registered one, Start subscribes only that one, and each
 * notice runs MyOnRemoteConfigsUpdateFunction. Strings are stored as they come; numbers and
 * booleans go through Take, which sends the current value as the default, parses the answer and
 * stores it if accepted. Each parser must read what its formatter writes, or an unchanged default
 * would be refused.
 */
#include "core/RemoteConfigController.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace kerbside {
namespace {

// The whole text must be a T. from_chars stops at the first character it cannot use, so "12px"
// ends early and is refused, as are "", " 12" and "+12". A number out of range for T comes back as
// an error.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

// Asks for each asset's remote value with its own value as the default, and stores what
// reads as its kind and is accepted; anything else is logged and leaves the asset as it is.
template <class Asset, class Parse, class Format, class Accept>
void Take(const std::vector<std::shared_ptr<Asset>>& assets, Parse parse, Format format, const char* kind,
          Accept accept) {
  for (const auto& asset : assets) {
    if (!asset) continue;
    const std::string text = Analytics::RemoteValueAsText(asset->name, format(asset->value));
    if (auto value = parse(text)) {
      // Text that parses but is not accepted, such as "0" for a number, is dropped without a
      // warning; only unreadable text is logged.
      if (accept(*value)) asset->value = *value;
    } else {
      Debug::LogWarning(
          fmt::format("RemoteConfig: \"{}\" = \"{}\" is not {}; it stays {}", asset->name, text, kind, format(asset->value)));
    }
  }
}

}  // namespace

std::string_view RemoteConfigController::ToString(Keys key) {
  switch (key) {
    case Keys::Ads_InGame: return "Ads_InGame";
    case Keys::PriceMultiple: return "PriceMultiple";
    case Keys::LevelClearRewardMultiple: return "LevelClearRewardMultiple";
    case Keys::RewardedAdMultiple: return "RewardedAdMultiple";
    case Keys::TestAds: return "TestAds";
    case Keys::Ads_AD: return "Ads_AD";
    case Keys::Ads_UN: return "Ads_UN";
  }
  // Reached only by a value outside the enum, since each listed key returns above.
  return "";
}

void RemoteConfigController::Bind(Bindings& b) {
  b.Add("MyOnRemoteConfigsUpdateFunction", &RemoteConfigController::MyOnRemoteConfigsUpdateFunction);
}

// ---------------------------------------------------------------- lifecycle

void RemoteConfigController::Awake() {
  if (RemoteConfigController* older = instance.get(); older && older != this) {
    // The older one stops listening now, before its object goes at the end of the frame.
    older->subscription_.Disconnect();
    Destroy(older->gameObject());
  }
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void RemoteConfigController::Start() {
  // Only the registered controller listens, so one notice is answered once.
  if (instance.get() != this) return;
  subscription_ = Analytics::SubscribeRemoteConfigUpdated([this] { MyOnRemoteConfigsUpdateFunction(); });
}

void RemoteConfigController::OnDestroy() {
  // The callback holds a bare pointer to this controller, so it must be disconnected before the
  // object goes.
  subscription_.Disconnect();
  // A replaced controller is destroyed after its successor has registered, so it must not clear
  // the newcomer's entry.
  if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------- the update

void RemoteConfigController::MyOnRemoteConfigsUpdateFunction() {
  // Strings have no parse or acceptance test: whatever text comes back is stored, even an empty
  // one.
  for (const auto& asset : stringValuesRC) {
    if (asset) asset->value = Analytics::RemoteValueAsText(asset->name, asset->value);
  }
  // Numbers replace an asset only when above 0; a boolean always does.
  Take(intValuesRC, &ParseInt, &FormatInt, "a whole number", [](int v) { return v > 0; });
  Take(floatValuesRC, &ParseFloat, &FormatFloat, "a finite number", [](float v) { return v > 0.0f; });
  Take(boolValuesRC, &ParseBool, &FormatBool, "true or false", [](bool) { return true; });
  updates_ = Mathf::SaturatingAdd(updates_, 1);
  // Raised after all four lists are done, so listeners never see a half-updated set. It is raised
  // even when no value changed.
  if (onRemoteConfigDownload) onRemoteConfigDownload->Raise();
}

// ---------------------------------------------------------------- reading and writing values

std::optional<int> RemoteConfigController::ParseInt(std::string_view text) { return ParseWhole<int>(text); }

std::optional<float> RemoteConfigController::ParseFloat(std::string_view text) {
  std::optional<float> value = ParseWhole<float>(text);
  // from_chars also reads "inf" and "nan" as floats, so they have to be turned away here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<bool> RemoteConfigController::ParseBool(std::string_view text) {
  // Only the text is folded to lower case, so the word passed in must already be lower case.
  // "TRUE" matches "true"; "1" and "true " match neither word.
  auto is = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is("true")) return true;
  if (is("false")) return false;
  return std::nullopt;
}

std::string RemoteConfigController::FormatInt(int value) {
  // The longest 32-bit int, -2147483648, takes 11 characters, so the buffer cannot run out and the
  // error needs no test.
  char text[16];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

std::string RemoteConfigController::FormatFloat(float value) {
  // The shortest text that reads back as the same float, in any locale.
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// ParseBool ignores case, so these capitalised words read back as the same value.
std::string RemoteConfigController::FormatBool(bool value) { return value ? "True" : "False"; }

nlohmann::json RemoteConfigController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["registered"] = instance.get() == this;
  j["subscribed"] = subscribed();
  j["updates"] = updates_;
  // The four lists share one object keyed by asset name, so an asset in a later list replaces an
  // earlier one of the same name.
  nlohmann::json values = nlohmann::json::object();
  for (const auto& a : intValuesRC) {
    if (a) values[a->name] = a->value;
  }
  for (const auto& a : floatValuesRC) {
    if (a) values[a->name] = a->value;
  }
  for (const auto& a : boolValuesRC) {
    if (a) values[a->name] = a->value;
  }
  for (const auto& a : stringValuesRC) {
    if (a) values[a->name] = a->value;
  }
  j["values"] = values;
  return j;
}

}  // namespace kerbside
