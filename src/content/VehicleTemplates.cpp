/*
 * Turns catalogue entries into drivable vehicles. Templates wraps each entry in a prefab whose
 * function calls Build later, when an instance is wanted. Build then makes the shell, gives its
 * wheels to the VehicleController, adds lamps, sounds and passenger parts, and finally dresses the
 * shell. It loads its clips by the paths RegisterClips registers, so RegisterClips has to run
 * before the first vehicle is built.
 */
#include "content/VehicleTemplates.h"

#include <fmt/format.h>

#include "content/SceneKit.h"
#include "content/VehicleLook.h"
#include "content/VehiclePassengers.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleSettings.h"
#include "traffic/hitDetect.h"
#include "vehicle/LightController.h"

namespace kerbside {
namespace {

struct ClipEntry {
  const char* path;
  float length;
};

// Clip lengths in seconds; the chatter lines and the horn are short one-shots.
constexpr ClipEntry kClips[] = {
    {"Audio/Vehicle/reverse", 1.2f},  {"Audio/Vehicle/brake", 0.8f},    {"Audio/Vehicle/wiper", 1.5f},
    {"Audio/Vehicle/horn", 0.9f},     {"Audio/Vehicle/indicator", 0.6f}, {"Audio/Vehicle/lightsOn", 0.3f},
    {"Audio/Vehicle/park", 1.4f},     {"Audio/Vehicle/chatter0", 2.5f}, {"Audio/Vehicle/chatter1", 3.0f},
    {"Audio/Vehicle/chatter2", 2.2f}, {"Audio/Vehicle/chatter3", 2.8f}, {"Audio/Vehicle/chatter4", 3.4f},
};

// Any other text, the empty string and lower-case "fwd" included, gives rear-wheel drive without a
// message.
WheelDrive DriveOf(const std::string& drive) {
  if (drive == "FWD") return WheelDrive::FWD;
  if (drive == "AWD") return WheelDrive::AWD;
  return WheelDrive::RWD;
}

GameObject& Lamp(Scene& scene, const std::string& name, Transform& parent, const Vector3& at, const Color& color) {
  GameObject& lamp = scene.CreateObject(name, &parent);
  lamp.transform().SetLocalPosition(at);
  // Paint has to come first, as it adds the renderer and the material that the glow colour is set
  // on.
  kit::Paint(lamp, {0.25f, 0.12f, 0.05f}, color);
  // A lamp that is on glows in its colour (it is shown only while on).
  lamp.GetComponent<MeshRenderer>()->sharedMaterial()->SetColor("_EmissionColor", color);
  lamp.SetActive(false);
  return lamp;
}

}  // namespace

void VehicleTemplates::RegisterClips() {
  for (const ClipEntry& clip : kClips) {
    // The path is both the lookup key and the clip's name.
    Resources::RegisterAsset(clip.path, std::make_shared<AudioClip>(clip.path, clip.length));
  }
}

GameObject& VehicleTemplates::Build(Scene& scene, const VehicleEntry& entry, VehiclePurpose purpose) {
  const int vehicleLayer = VehicleSettings::Current().VehicleLayer();
  GameObject& car = scene.CreateObject(entry.name);
  // The root is tagged before the shell is built because BuildShell copies the root's tag to the
  // body that carries the collider.
  car.SetTag("Player");
  if (vehicleLayer >= 0) car.SetLayer(vehicleLayer);
  car.AddComponent<Rigidbody>().SetMass(entry.mass);

  const float r = entry.wheelRadius;
  const Vector3 size = entry.body;
  VehicleLook::Shell shell = VehicleLook::BuildShell(scene, car, entry, true);

  GameObject& com = scene.CreateObject("CenterOfMass", &car.transform());
  // A quarter of the way up the body rather than at its middle, which makes the vehicle harder to
  // roll: r 0.35 and height 1.2 give 0.65, against 0.95 for the body's centre.
  com.transform().SetLocalPosition({0.0f, r + size.y * 0.25f, 0.0f});

  auto& controller = car.AddComponent<VehicleController>();
  controller.vehicleName = entry.name;
  controller.centerOfMass = Ref<Transform>(com.transform());
  // Parking caps the speed but never raises it: 180 becomes 60, 45 stays 45.
  controller.stats.maxSpeed = purpose == VehiclePurpose::Parking ? std::min(entry.maxSpeed, 60.0f) : entry.maxSpeed;
  controller.stats.maxEngineTorque = entry.torque;
  controller.stats.maxBrakeTorque = entry.mass * 1.8f;
  controller.stats.wheelDrive = DriveOf(entry.drive);
  // Springs and dampers grow with the mass, so every vehicle sits about 6 cm into its
  // travel at rest and settles without bouncing, from the hatchback to the bus.
  for (AxleSetup* axle : {&controller.stats.front, &controller.stats.rear}) {
    // Mass cancels out: four wheels at 40 per kg carry 9.81 per kg, so the travel at rest is 9.81
    // / 160, about 0.061. Changing the 40 alters the ride height of every vehicle alike.
    axle->springForce = entry.mass * 40.0f;
    axle->springDamper = entry.mass * 3.2f;
  }
  if (purpose == VehiclePurpose::Parking) controller.stats.steeringSensitivity = 1.4f;

  // Shell wheels come FL, FR, RL, RR, so the first two entries here must be the front ones.
  const WheelAxle axles[4] = {WheelAxle::Front, WheelAxle::Front, WheelAxle::Rear, WheelAxle::Rear};
  for (int i = 0; i < 4; ++i) {
    VehicleWheel w;
    w.model = Ref<Transform>(*shell.wheels[i]);
    w.axle = axles[i];
    w.radius = r;
    controller.wheels.push_back(w);
  }

  // Lamps: indicators at the four corners, head, brake and reverse lamps.
  auto& lights = car.AddComponent<LightController>();
  // Lamps are 0.05 thick and centred 0.02 off the body, so their backs sink 0.005 into it and no
  // gap shows. Negating this value gives the rear.
  const float front = size.z * 0.5f + 0.02f;
  const float lampY = r + size.y * 0.35f;
  const float sideX = size.x * 0.5f - 0.2f;
  const Color amber{1.0f, 0.6f, 0.0f, 1.0f};
  Transform& root = car.transform();
  lights.leftInd = {Ref<GameObject>(Lamp(scene, "IndicatorFL", root, {-sideX, lampY, front}, amber)),
                    Ref<GameObject>(Lamp(scene, "IndicatorRL", root, {-sideX, lampY, -front}, amber))};
  lights.rightInd = {Ref<GameObject>(Lamp(scene, "IndicatorFR", root, {sideX, lampY, front}, amber)),
                     Ref<GameObject>(Lamp(scene, "IndicatorRR", root, {sideX, lampY, -front}, amber))};
  // Set 0.3 inwards from the indicators; each lamp is 0.25 wide, so the two stay 0.05 apart.
  lights.frontLights = {Ref<GameObject>(Lamp(scene, "HeadlightL", root, {-sideX + 0.3f, lampY, front}, Color::White())),
                        Ref<GameObject>(Lamp(scene, "HeadlightR", root, {sideX - 0.3f, lampY, front}, Color::White()))};
  lights.BrakeLights = {Ref<GameObject>(Lamp(scene, "BrakeL", root, {-sideX + 0.3f, lampY, -front}, Color::Red())),
                        Ref<GameObject>(Lamp(scene, "BrakeR", root, {sideX - 0.3f, lampY, -front}, Color::Red()))};
  lights.ReverseLights = {Ref<GameObject>(Lamp(scene, "Reverse", root, {0.0f, lampY, -front}, Color::White()))};
  lights.reverseClip = AudioClip::Load("Audio/Vehicle/reverse");
  lights.brakeClip = AudioClip::Load("Audio/Vehicle/brake");
  lights.windShieldClip = AudioClip::Load("Audio/Vehicle/wiper");
  lights.hornClip = AudioClip::Load("Audio/Vehicle/horn");
  lights.indicatorClip = AudioClip::Load("Audio/Vehicle/indicator");
  lights.lightsOnClip = AudioClip::Load("Audio/Vehicle/lightsOn");
  lights.parkClip = AudioClip::Load("Audio/Vehicle/park");
  // The count matches the chatter0 to chatter4 entries of kClips; a new line needs both changed.
  for (int i = 0; i < 5; ++i) lights.radioChatterClips.push_back(AudioClip::Load(fmt::format("Audio/Vehicle/chatter{0}", i)));

  VehiclePassengers::Add(scene, car, entry);
  car.AddComponent<hitDetect>();
  VehicleLook::Dress(scene, car, shell, entry);
  return car;
}

std::vector<Prefab> VehicleTemplates::Templates(VehiclePurpose purpose) {
  std::vector<Prefab> templates;
  const auto& vehicles = ContentData::Vehicles();
  for (size_t i = 0; i < vehicles.size(); ++i) {
    // A copy, captured by value, so the prefab does not depend on the catalogue's vector staying
    // in place.
    const VehicleEntry entry = vehicles[i];
    std::string path = fmt::format("PlayerVehicles/{0}/{1}", purpose == VehiclePurpose::Parking ? "Parking" : "Driving", i);
    Prefab prefab(path, [entry, purpose](Scene& scene) -> GameObject& { return Build(scene, entry, purpose); });
    Resources::Register(path, prefab);
    templates.push_back(prefab);
  }
  return templates;
}

}  // namespace kerbside
