/*
 * Converts between modification kinds and their names through one table, where a kind's number is
 * its index. Both directions read the same table, so a listed name converts to its kind and back
 * unchanged.
 */
#include "vehicle/ModificationType.h"

#include <array>

namespace kerbside {
namespace {

// The order must match the enumeration: caliperPaint is 4 and sits at index 4.
constexpr std::array<std::string_view, kModificationTypeCount> kNames = {
    "BodyPaint",   "Rims",         "WindowPaint",     "RimsPaint",      "caliperPaint", "Spoiler",  "Plate",
    "NumberPlate", "Camber",       "Suspension",      "FrontCamber",    "RearCamber",   "FrontSuspension",
    "RearSuspension", "WheelOffset", "Acceleration",  "TopSpeed",       "Handling",     "Brakes",   "FuelCapacity"};

}  // namespace

std::string_view ToString(ModificationType type) {
  const int i = static_cast<int>(type);
  // The range check covers values cast from stray integers.
  return i >= 0 && i < kModificationTypeCount ? kNames[i] : std::string_view("Unknown");
}

std::optional<ModificationType> ModificationTypeFromString(std::string_view name) {
  for (int i = 0; i < kModificationTypeCount; ++i) {
    // The match is exact and case-sensitive, so "CaliperPaint" finds nothing.
    if (kNames[i] == name) return static_cast<ModificationType>(i);
  }
  return std::nullopt;
}

}  // namespace kerbside
