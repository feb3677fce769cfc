#pragma once
// The 32 named layers and layer masks. Layer 0 is "Default"; the game registers its own
// names (such as "TrafficAI") at start-up.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kerbside {

class Layers {
 public:
  static constexpr int kCount = 32;

  // Gives a name to a layer index (0-31). Returns false for an index out of range.
  static bool SetName(int layer, std::string_view name);
  // The index of a named layer, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or the empty string.
  static const std::string& LayerToName(int layer);
  // Restores the built-in names and clears the rest.
  static void Reset();
};

struct LayerMask {
  uint32_t value = 0;

  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return {value | o.value}; }
  constexpr LayerMask operator~() const { return {~value}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace kerbside
