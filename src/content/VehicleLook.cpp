/*
 * Builds a vehicle from boxes and cylinders in two steps that share a Shell. BuildShell makes the
 * body and the four wheels and returns pointers to them. Dress then needs that shell to hang
 * windows, rims, calipers, spoilers and plates on it, and records the paintable renderers and
 * their materials in the VehiclesSpecification. The body has no material until Dress runs. Model
 * does both steps at once; a caller that needs physics can work on the wheels between them.
 */
#include "content/VehicleLook.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/vehicles/VehicleSettings.h"
#include "vehicle/VehiclesSpecification.h"

namespace kerbside {
namespace {

// Same order as Shell::wheels and as the sign tables in BuildShell. Dress and the template builder
// index wheels by it, so the tables must change together.
constexpr const char* kCorners[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

MeshRenderer& Part(Scene& scene, const std::string& name, Transform& parent, std::shared_ptr<Mesh> mesh,
                   const Vector3& at, std::shared_ptr<Material> material) {
  GameObject& go = scene.CreateObject(name, &parent);
  go.transform().SetLocalPosition(at);
  go.AddComponent<MeshFilter>().mesh = std::move(mesh);
  MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
  renderer.SetSharedMaterial(std::move(material));
  return renderer;
}

std::shared_ptr<Material> Named(const std::string& name, const Color& color) {
  auto material = std::make_shared<Material>(name);
  material->SetColor(color);
  return material;
}

}  // namespace

VehicleLook::Shell VehicleLook::BuildShell(Scene& scene, GameObject& root, const VehicleEntry& entry, bool collider) {
  const int vehicleLayer = VehicleSettings::Current().VehicleLayer();
  const float r = entry.wheelRadius;
  const Vector3 size = entry.body;
  Shell shell;
  // The body rides a wheel radius above the axles; its collider is the vehicle's hull.
  GameObject& body = scene.CreateObject("Body", &root.transform());
  body.SetTag(root.tag());
  // The vehicle layer goes on only along with a collider, and a negative layer number is not
  // applied.
  if (vehicleLayer >= 0 && collider) body.SetLayer(vehicleLayer);
  // The box is centred on its object, so lifting it by half its height puts the underside level
  // with the wheel centres: with r 0.35 and height 1.2 the centre is at 0.95 and the underside at
  // 0.35.
  body.transform().SetLocalPosition({0.0f, r + size.y * 0.5f, 0.0f});
  if (collider) body.AddComponent<BoxCollider>().SetSize(size);
  body.AddComponent<MeshFilter>().mesh = Mesh::Box(size);
  body.AddComponent<MeshRenderer>();
  shell.body = &body;

  auto tyre = Named("Tyre", {0.08f, 0.08f, 0.08f, 1.0f});
  const float sides[4] = {-1, 1, -1, 1};
  const float ends[4] = {1, 1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = scene.CreateObject(kCorners[i], &root.transform());
    wheel.transform().SetLocalPosition({sides[i] * entry.track * 0.5f, r, ends[i] * entry.wheelBase * 0.5f});
    GameObject& tyreModel = scene.CreateObject("Tyre", &wheel.transform());
    // The quarter turn lays the cylinder's axis across the vehicle. It is on a child so that the
    // wheel's own transform, which the shell hands out, stays unrotated.
    tyreModel.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    tyreModel.AddComponent<MeshFilter>().mesh = Mesh::Cylinder(r * 2.0f, 0.25f);
    tyreModel.AddComponent<MeshRenderer>().SetSharedMaterial(tyre);
    shell.wheels[i] = &wheel.transform();
  }
  return shell;
}

VehiclesSpecification& VehicleLook::Dress(Scene& scene, GameObject& root, const Shell& shell,
                                          const VehicleEntry& entry) {
  auto& spec = root.AddComponent<VehiclesSpecification>();
  spec.indexOfVeh = entry.index;
  // Without listed paints the single colour becomes the list, so front() below has an element to
  // return.
  spec.colorsOfPaints = entry.paints.empty() ? std::vector<Color>{entry.color} : entry.paints;
  spec.colorsOfWindowPaint = entry.windowTints;
  spec.colorsOfRimPaints = entry.rimColors;
  spec.colorsOfCalipersPaints = entry.caliperColors;
  spec.carMat = Named(entry.name + " Paint", spec.colorsOfPaints.front());
  spec.windowMat = Named(entry.name + " Windows", {0.6f, 0.75f, 0.85f, VehiclesSpecification::kSharedWindowAlpha});
  spec.rimMat = Named(entry.name + " Rims", {0.75f, 0.75f, 0.78f, 1.0f});
  spec.caliperMat = Named(entry.name + " Calipers", {0.35f, 0.35f, 0.35f, 1.0f});
  // Every vehicle paints copies, so two vehicles of one kind can look different.
  spec.useInstantiatedMaterials = true;

  const Vector3 size = entry.body;
  const float r = entry.wheelRadius;
  Transform& body = shell.body->transform();
  // The renderer BuildShell put on the body; a shell made any other way must have one too.
  MeshRenderer& paint = *shell.body->GetComponent<MeshRenderer>();
  paint.SetSharedMaterial(spec.carMat);
  spec.carBodyPaintMeshElement.emplace_back(paint);
  // Renderer and index lists run in parallel: whatever adds to one must add to the other, here and
  // for windows, rims and calipers.
  spec.carBodyPaintMeshIndex.push_back(0);

  // The cabin glass sits on the body's upper half.
  const Vector3 glass{size.x * 0.9f, size.y * 0.35f, size.z * 0.45f};
  MeshRenderer& windows = Part(scene, "Windows", body, Mesh::Box(glass), {0.0f, size.y * 0.5f, -size.z * 0.05f},
                               spec.windowMat);
  spec.windowPaintMeshElement.emplace_back(windows);
  spec.windowPaintMeshIndex.push_back(0);

  // Three rim sets: a plain steel disc, a wide sport rim and a five-bar star.
  std::vector<Ref<GameObject>>* rimLists[4] = {&spec.rimsFL, &spec.rimsFR, &spec.rimsRL, &spec.rimsRR};
  for (int i = 0; i < 4; ++i) {
    Transform& wheel = *shell.wheels[i];
    // Even indexes are left wheels, so their rims go to -x. The tyre is 0.25 wide with its face at
    // 0.125, so a 0.02 disc centred at 0.13 stands 0.015 proud of it.
    const float out = (i % 2 == 0 ? -1.0f : 1.0f) * 0.13f;
    for (int k = 0; k < 3; ++k) {
      GameObject& set = scene.CreateObject(fmt::format("Rims{0}", k), &wheel);
      set.transform().SetLocalPosition({out, 0.0f, 0.0f});
      set.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
      const float diameter = r * (k == 1 ? 1.5f : 1.2f);
      MeshRenderer& disc = Part(scene, "Disc", set.transform(), Mesh::Cylinder(diameter, 0.02f), Vec3::zero, spec.rimMat);
      spec.rimsPaintMeshElement.emplace_back(disc);
      spec.rimsPaintMeshIndex.push_back(0);
      if (k == 2) {
        for (int spoke = 0; spoke < 5; ++spoke) {
          MeshRenderer& bar = Part(scene, "Spoke", set.transform(), Mesh::Box({0.04f, 0.03f, r * 1.3f}), Vec3::zero,
                                   spec.rimMat);
          // Each bar runs right through the hub and so makes two arms: five bars at 36 degree
          // steps, 0 to 144, spread ten arms evenly over the circle. The turn is about the set's
          // own y, which is the wheel's axle.
          bar.transform().SetLocalEulerAngles({0.0f, spoke * 36.0f, 0.0f});
          spec.rimsPaintMeshElement.emplace_back(bar);
          spec.rimsPaintMeshIndex.push_back(0);
        }
      }
      rimLists[i]->emplace_back(set);
    }
    MeshRenderer& caliper = Part(scene, "Caliper", wheel, Mesh::Box({0.06f, r * 0.5f, r * 0.35f}),
                                 {out * 0.6f, r * 0.35f, 0.0f}, spec.caliperMat);
    spec.caliPaintMeshElement.emplace_back(caliper);
    spec.caliperPaintMeshIndex.push_back(0);
  }

  // Spoilers, painted with the body: a lip, a low wing and a tall wing.
  const float tail = -size.z * 0.5f + 0.15f;
  const Vector3 spoilerSizes[3] = {{size.x * 0.8f, 0.05f, 0.2f}, {size.x * 0.9f, 0.06f, 0.35f}, {size.x, 0.06f, 0.4f}};
  const float heights[3] = {0.03f, 0.18f, 0.35f};
  for (int k = 0; k < 3; ++k) {
    // Heights count from the body's top, since the wings are its children. Sharing carMat and
    // joining the body paint lists keeps them with the body when it is repainted.
    MeshRenderer& wing = Part(scene, fmt::format("Spoiler{0}", k), body, Mesh::Box(spoilerSizes[k]),
                              {0.0f, size.y * 0.5f + heights[k], tail}, spec.carMat);
    spec.carBodyPaintMeshElement.emplace_back(wing);
    spec.carBodyPaintMeshIndex.push_back(0);
    spec.spoilers.emplace_back(wing.gameObject());
  }

  // Number plates at both ends, each with its text.
  for (const PlateEntry& plate : entry.plates) spec.NoPlatesList.push_back(Named(plate.name, plate.color));
  // Plates are 0.01 thick and centred 0.01 beyond the body, which leaves a 0.005 gap so the faces
  // don't flicker through each other.
  const float ends[2] = {size.z * 0.5f + 0.01f, -size.z * 0.5f - 0.01f};
  const char* names[2] = {"FrontPlate", "RearPlate"};
  for (int e = 0; e < 2; ++e) {
    MeshRenderer& plate = Part(scene, names[e], body, Mesh::Box({0.52f, 0.12f, 0.01f}), {0.0f, -size.y * 0.25f, ends[e]},
                               spec.NoPlatesList.empty() ? nullptr : spec.NoPlatesList.front());
    spec.NoPlateMeshes.emplace_back(plate);
    TextMesh& text = scene.CreateObject("PlateText", &plate.transform()).AddComponent<TextMesh>();
    text.color = Color::Black();
    spec.NoPlateTextMesh.emplace_back(text);
  }
  return spec;
}

GameObject& VehicleLook::Model(Scene& scene, const VehicleEntry& entry, Transform* parent) {
  GameObject& root = scene.CreateObject(entry.name, parent);
  // False leaves out the collider and the vehicle layer.
  Shell shell = BuildShell(scene, root, entry, false);
  Dress(scene, root, shell, entry);
  return root;
}

}  // namespace kerbside
