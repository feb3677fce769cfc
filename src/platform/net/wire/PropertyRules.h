#pragma once
// Player custom properties: a map of at most 16 keys (1-32 printable characters each) to a
// bool, a number or a short UTF-8 text (at most 64 bytes); nil in a change removes the key. The
// whole map of one player stays within 512 bytes of MessagePack.

#include <string>

#include <nlohmann/json.hpp>

namespace kerbside::net {

// Whether `changes` is a well-formed set of property changes; the reason in `error` if not.
bool CheckPropertyChanges(const nlohmann::json& changes, std::string* error = nullptr);

// Applies checked changes to `properties` (a map) unless the result breaks the limits;
// returns whether it did.
bool MergeProperties(nlohmann::json& properties, const nlohmann::json& changes, std::string* error = nullptr);

}  // namespace kerbside::net
