/*
 * Stores a material's colours and floats in two maps keyed by property name, with fallback values
 * for names that were not set. The main colour is an ordinary entry in the colour map, but it has
 * its own fallback and its own place in the JSON.
 */
#include "platform/render/Material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace kerbside {

Material::Material(std::string name, std::string shader) : name(std::move(name)), shader(std::move(shader)) {}

Color Material::color() const {
  auto it = colors_.find(kMainColor);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(const Color& value) { colors_[kMainColor] = value; }

void Material::SetColor(std::string_view property, const Color& value) {
  auto it = colors_.find(property);
  // The map can be searched with a string_view, so a key string is built only when a property is
  // first added.
  if (it == colors_.end()) {
    colors_.emplace(std::string(property), value);
  } else {
    it->second = value;
  }
}

Color Material::GetColor(std::string_view property) const {
  // The main colour falls back to white and others to transparent black. HasColor still says false
  // for a main colour that was not set.
  if (property == kMainColor) return color();
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::Clear() : it->second;
}

bool Material::HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end()) {
    floats_.emplace(std::string(property), value);
  } else {
    it->second = value;
  }
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

std::shared_ptr<Material> Material::Instantiate() const {
  // The maps are copied by value, so later edits to either material do not show in the other.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

std::shared_ptr<Material> Material::Load(std::string_view path) {
  auto material = Resources::LoadAsset<Material>(path);
  if (!material) Debug::LogError(fmt::format("no material at '{}'", path));
  return material;
}

nlohmann::json Material::ToJson() const {
  nlohmann::json j{{"name", name}, {"shader", shader}, {"color", color()}};
  for (const auto& [property, value] : colors_) {
    // The main colour is already written under "color"; "colors" appears only if there is another
    // one.
    if (property != kMainColor) j["colors"][property] = value;
  }
  for (const auto& [property, value] : floats_) j["floats"][property] = value;
  return j;
}

}  // namespace kerbside
