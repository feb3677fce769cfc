/*
 * Checks a map of property changes and merges it into a stored set. CheckPropertyChanges judges
 * the changes alone, which is why message decoding can use it without knowing the stored set.
 * MergeProperties runs that check first, works on a copy, and then tests the limits of the result.
 */
#include "platform/net/wire/PropertyRules.h"

#include <vector>

#include "platform/net/wire/NameRules.h"
#include "platform/net/wire/Protocol.h"

namespace kerbside::net {
namespace {

using nlohmann::json;

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool CheckPropertyChanges(const json& changes, std::string* error) {
  if (!changes.is_object()) return Fail(error, "properties must be a map");
  if (changes.size() > Limits::kPropertyKeys) return Fail(error, "more than 16 properties");
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    const std::string& key = it.key();
    std::optional<size_t> characters = PrintableCharacters(key);
    // The length limit counts bytes, so a two-byte character uses up two. The character count
    // itself is not used, only whether the key is well-formed and printable.
    if (key.empty() || key.size() > Limits::kPropertyKeyBytes || !characters) {
      return Fail(error, "a property key must be 1-32 printable characters");
    }
    const json& value = it.value();
    if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      if (text.size() > Limits::kPropertyStringBytes) return Fail(error, "property \"" + key + "\" is longer than 64 bytes");
      if (!ValidUtf8(text)) return Fail(error, "property \"" + key + "\" is not UTF-8");
    } else if (!(value.is_boolean() || value.is_number() || value.is_null())) {
      return Fail(error, "property \"" + key + "\" must be a bool, a number or a text");
    }
  }
  return true;
}

bool MergeProperties(json& properties, const json& changes, std::string* error) {
  if (!CheckPropertyChanges(changes, error)) return false;
  // Working on a copy leaves the stored set untouched when a later limit fails. Anything that is
  // not a map counts as empty.
  json merged = properties.is_object() ? properties : json::object();
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_null()) {
      merged.erase(it.key());
    } else {
      merged[it.key()] = it.value();
    }
  }
  // Counted after removals: with 16 stored, adding one key while removing another passes, but
  // adding one alone makes 17 and fails.
  if (merged.size() > Limits::kPropertyKeys) return Fail(error, "more than 16 properties");
  if (json::to_msgpack(merged).size() > Limits::kPropertyBytes) return Fail(error, "properties larger than 512 bytes");
  properties = std::move(merged);
  return true;
}

}  // namespace kerbside::net
