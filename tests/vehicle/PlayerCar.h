#pragma once
// A player's car on flat ground for the driving-control tests: a 1200 kg four-wheeled
// vehicle on a wide flat box.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "support/TestWorld.h"

namespace kerbside {

// Flat ground whose top is at y = 0 and the car on it, facing +z. Call inside
// TestWorld::Build; register it as the player vehicle once it is built.
inline VehicleController& MakePlayerCar(const std::string& name = "PlayerCar") {
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vector3(600.0f, 1.0f, 600.0f));

  GameObject& car = GameObject::Create(name);
  car.AddComponent<Rigidbody>().SetMass(1200.0f);
  GameObject& body = GameObject::Create("Body", &car.transform());
  body.transform().SetLocalPosition(Vector3(0.0f, 0.85f, 0.0f));
  body.AddComponent<BoxCollider>().SetSize(Vector3(1.8f, 0.8f, 4.2f));
  GameObject& com = GameObject::Create("COM", &car.transform());
  com.transform().SetLocalPosition(Vector3(0.0f, 0.4f, 0.0f));
  auto& controller = car.AddComponent<VehicleController>();
  controller.centerOfMass = &com.transform();
  const struct {
    const char* name;
    float x, z;
    WheelAxle axle;
  } corners[] = {{"FL", -0.8f, 1.35f, WheelAxle::Front},
                 {"FR", 0.8f, 1.35f, WheelAxle::Front},
                 {"RL", -0.8f, -1.35f, WheelAxle::Rear},
                 {"RR", 0.8f, -1.35f, WheelAxle::Rear}};
  for (const auto& c : corners) {
    GameObject& wheel = GameObject::Create(c.name, &car.transform());
    wheel.transform().SetLocalPosition(Vector3(c.x, 0.35f, c.z));
    VehicleWheel w;
    w.model = &wheel.transform();
    w.axle = c.axle;
    w.radius = 0.35f;
    controller.wheels.push_back(w);
  }
  return controller;
}

}  // namespace kerbside
