#pragma once
// The visible vehicle, shared by the driving and parking templates and the showroom: the
// painted body with its windows, four wheels with three rim sets and calipers, three
// spoilers, and front and rear number plates, all wired into the vehicle's
// VehiclesSpecification so it shows the player's stored garage choices.

#include <array>

#include "content/ContentData.h"

namespace kerbside {

class GameObject;
class Scene;
class Transform;
class VehiclesSpecification;

class VehicleLook {
 public:
  struct Shell {
    GameObject* body = nullptr;
    // FL, FR, RL, RR
    std::array<Transform*, 4> wheels{};
  };

  // The body (with a collider when asked) and the four wheels with their tyres, under `root`.
  static Shell BuildShell(Scene& scene, GameObject& root, const VehicleEntry& entry, bool collider);
  // Paintable parts and the VehiclesSpecification for a vehicle built from a shell.
  static VehiclesSpecification& Dress(Scene& scene, GameObject& root, const Shell& shell, const VehicleEntry& entry);
  // A showroom model: the vehicle's look without physics, named after the vehicle.
  static GameObject& Model(Scene& scene, const VehicleEntry& entry, Transform* parent);
};

}  // namespace kerbside
