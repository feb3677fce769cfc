/*
 * Turns a stored value into a JSON object with one key naming its type, so an int and an equal
 * float stay distinct.
 */
#include "platform/store/StoredValue.h"

#include <nlohmann/json.hpp>

namespace kerbside {

nlohmann::json ToJson(const StoredValue& v) {
  switch (v.kind()) {
    case StoredKind::Int: return {{"int", std::get<int>(v.value)}};
    case StoredKind::Float: return {{"float", std::get<float>(v.value)}};
    case StoredKind::String: return {{"string", std::get<std::string>(v.value)}};
  }
  return nullptr;
}

}  // namespace kerbside
