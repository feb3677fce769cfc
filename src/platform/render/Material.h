#pragma once
// A material asset: a shader name and named properties (colours such as "_Color", the main
// colour, and floats). Renderers share materials; a renderer that needs its own copy makes
// one (Renderer::material), so edits to the copy show on that renderer only. The content
// registers named materials by resource path (Resources::RegisterAsset<Material>) and
// components load them (Material::Load("Transparent")).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Color.h"

namespace kerbside {

class Material {
 public:
  static constexpr const char* kMainColor = "_Color";

  explicit Material(std::string name = "", std::string shader = "Standard");

  std::string name;
  std::string shader;

  // The main colour, the "_Color" property; white until set.
  Color color() const;
  void SetColor(const Color& value);
  void SetColor(std::string_view property, const Color& value);
  // A colour property; transparent black when the material has none.
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  // A float property; 0 when the material has none.
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  // A copy with every property, named "<name> (Instance)".
  std::shared_ptr<Material> Instantiate() const;

  // The material registered at `path`; nullptr, with an error, when there is none.
  static std::shared_ptr<Material> Load(std::string_view path);

  nlohmann::json ToJson() const;

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace kerbside
