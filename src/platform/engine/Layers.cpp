/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks. Lookups,
 * renames and resets share that table, which is filled with the built-in names on first use.
 */
#include "platform/engine/Layers.h"

#include <array>

namespace kerbside {
namespace {

using LayerNames = std::array<std::string, Layers::kCount>;

// The layers every scene has before the game adds its own.
LayerNames BuiltInNames() {
  LayerNames n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  return n;
}

LayerNames& Names() {
  static LayerNames names = BuiltInNames();
  return names;
}

}  // namespace

bool Layers::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) return false;
  Names()[layer] = std::string(name);
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match the first of
  // them, index 3 in the built-in table.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (Names()[i] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return Names()[layer];
}

void Layers::Reset() { Names() = BuiltInNames(); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    int layer = Layers::NameToLayer(name);
    // Each known layer sets its own bit: "Water" (4) and "UI" (5) give 16 | 32 = 48.
    if (layer >= 0) mask.value |= 1u << layer;
  }
  return mask;
}

}  // namespace kerbside
