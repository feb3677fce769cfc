#pragma once
// The kinds of vehicle modification. Their names form the stored modification keys, so
// the numbers and names are fixed.

#include <optional>
#include <string_view>

namespace kerbside {

enum class ModificationType {
  BodyPaint = 0,
  Rims = 1,
  WindowPaint = 2,
  RimsPaint = 3,
  caliperPaint = 4,
  Spoiler = 5,
  Plate = 6,
  NumberPlate = 7,
  Camber = 8,
  Suspension = 9,
  FrontCamber = 10,
  RearCamber = 11,
  FrontSuspension = 12,
  RearSuspension = 13,
  WheelOffset = 14,
  Acceleration = 15,
  TopSpeed = 16,
  Handling = 17,
  Brakes = 18,
  FuelCapacity = 19,
};

inline constexpr int kModificationTypeCount = 20;

std::string_view ToString(ModificationType type);
std::optional<ModificationType> ModificationTypeFromString(std::string_view name);

}  // namespace kerbside
