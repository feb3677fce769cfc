/*
 * Fills the shared int, float, bool and string value maps from one JSON file. LoadValueAssets
 * checks the file as a whole and returns with the maps untouched if it can't be opened, can't be
 * parsed or isn't an object. Read then handles each typed section by itself, so a bad section or
 * value costs only itself.
 */
#include "content/ValueAssetsData.h"

#include <fstream>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "content/GameAssets.h"
#include "platform/engine/Debug.h"

namespace kerbside {
namespace {

template <class Asset, class T>
void Read(const nlohmann::json& doc, const char* kind, std::map<std::string, std::shared_ptr<Asset>>& into,
          const std::filesystem::path& file, bool (nlohmann::json::*fits)() const noexcept) {
  auto section = doc.find(kind);
  // A section that is absent is fine and logs nothing.
  if (section == doc.end()) return;
  if (!section->is_object()) {
    Debug::LogError(file.string() + ": \"" + kind + "\" must be an object of names and values");
    return;
  }
  for (const auto& [name, value] : section->items()) {
    bool fitsKind = (value.*fits)();
    // A plain number test would let 2.5 through for an int, so the kind is checked again here: 7
    // passes, while 2.5, 7.0 and 3000000000 are left out. The range is compared as double so a
    // large value isn't narrowed first.
    if constexpr (std::is_same_v<T, int>) {
      fitsKind = value.is_number_integer() && value.template get<double>() >= std::numeric_limits<int>::min() &&
                 value.template get<double>() <= std::numeric_limits<int>::max();
    }
    if (!fitsKind) {
      Debug::LogError(file.string() + ": " + kind + " value \"" + name + "\" is " + value.dump() + "; left out");
      continue;
    }
    if (!into.count(name)) into[name] = std::make_shared<Asset>(name, value.template get<T>());
  }
}

}  // namespace

void LoadValueAssets(GameAssets& assets, const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Debug::LogError("Cannot read the value assets " + file.string());
    return;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError(file.string() + " is not valid JSON: " + e.what());
    return;
  }
  if (!doc.is_object()) {
    Debug::LogError(file.string() + " must be a JSON object");
    return;
  }
  Read<IntValue, int>(doc, "int", assets.intValues, file, &nlohmann::json::is_number);
  Read<FloatValue, float>(doc, "float", assets.floatValues, file, &nlohmann::json::is_number);
  Read<BoolValue, bool>(doc, "bool", assets.boolValues, file, &nlohmann::json::is_boolean);
  Read<StringValue, std::string>(doc, "string", assets.stringValues, file, &nlohmann::json::is_string);
}

}  // namespace kerbside
