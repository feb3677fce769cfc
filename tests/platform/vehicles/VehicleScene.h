#pragma once
// Small driving scenes for the vehicle tests: flat ground and a four-wheeled car built as a
// vehicle template would build it.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleController.h"
#include "support/TestWorld.h"

namespace kerbside {

// A 400 m square of flat ground whose top is at y = 0.
inline GameObject& MakeGround(Scene* scene = nullptr) {
  GameObject& ground = scene ? scene->CreateObject("Ground") : GameObject::Create("Ground");
  ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vector3(400.0f, 1.0f, 400.0f));
  return ground;
}

// A 1200 kg car standing at `at`, facing +z: a body box on a child, four wheel objects of
// radius 0.35 and a low centre of mass.
inline VehicleController& MakeCar(const std::string& name = "Car", Vector3 at = Vec3::zero, Scene* scene = nullptr) {
  auto create = [&](const std::string& n, Transform* parent) -> GameObject& {
    return scene ? scene->CreateObject(n, parent) : GameObject::Create(n, parent);
  };
  GameObject& car = create(name, nullptr);
  car.transform().SetPosition(at);
  car.AddComponent<Rigidbody>().SetMass(1200.0f);
  GameObject& body = create("Body", &car.transform());
  body.transform().SetLocalPosition(Vector3(0.0f, 0.85f, 0.0f));
  body.AddComponent<BoxCollider>().SetSize(Vector3(1.8f, 0.8f, 4.2f));
  GameObject& com = create("COM", &car.transform());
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
    GameObject& wheel = create(c.name, &car.transform());
    wheel.transform().SetLocalPosition(Vector3(c.x, 0.35f, c.z));
    VehicleWheel w;
    w.model = &wheel.transform();
    w.axle = c.axle;
    w.radius = 0.35f;
    controller.wheels.push_back(w);
  }
  return controller;
}

// A prefab of that car, as content registers vehicle templates.
inline Prefab CarPrefab(const std::string& name = "Car") {
  return Prefab(name, [name](Scene& scene) -> GameObject& { return MakeCar(name, Vec3::zero, &scene).gameObject(); });
}

}  // namespace kerbside
