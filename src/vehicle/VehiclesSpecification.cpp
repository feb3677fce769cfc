/*
 * Loads a vehicle's saved modifications and applies them to its materials, rims, spoiler, plate
 * and wheels. GetSavedValues copies the store into the index and value fields, and FixAllMods
 * passes those fields to the individual setters. The same setters are bound by name for live use;
 * they change the vehicle but neither the fields nor the store, so ResetAllChanges can go back to
 * the saved look. Wheel and stat setters reach the VehicleController found among the parents,
 * while colour setters write to either the shared materials or this vehicle's own copies.
 */
#include "vehicle/VehiclesSpecification.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleCustomization.h"
#include "vehicle/ModificationType.h"
#include "vehicle/ModificationsController.h"

namespace kerbside {
namespace {

// One is added to an index before it is multiplied, so camber index 0 already means 1.5 degrees
// and index 3 means 6.
constexpr float kCamberStep = 1.5f;           // degrees per camber step
constexpr float kSuspensionStep = 0.03f;      // metres per step of the combined setting
constexpr float kAxleSuspensionStep = 0.033f; // metres per step of the front or rear setting

// The store's getters take a std::string, so the type's name is copied into one; SelectedKey
// accepts the name directly.
std::string Key(ModificationType type) { return std::string(ToString(type)); }

// The size is cast to int so that a negative n compares as negative. With an empty list no index
// passes.
template <class T>
bool InRange(const std::vector<T>& list, int n) {
  return n >= 0 && n < static_cast<int>(list.size());
}

}  // namespace

// The saved values and the material copies must both be ready before FixAllMods runs, since it
// reads the fields and paints whatever BodyMaterial and its siblings return.
void VehiclesSpecification::Start() {
  GetSavedValues();
  if (useInstantiatedMaterials) {
    // With its own copies a vehicle can be painted without recolouring others that use the same
    // material. A template that is not set gives a null copy, which PlaceCopy and the colour
    // setters skip.
    carPaintInstancedMat = carMat ? carMat->Instantiate() : nullptr;
    rimsInstancedMat = rimMat ? rimMat->Instantiate() : nullptr;
    windowsInstancedMat = windowMat ? windowMat->Instantiate() : nullptr;
    caliperInstancedMat = caliperMat ? caliperMat->Instantiate() : nullptr;
    PlaceCopy(carPaintInstancedMat, carBodyPaintMeshElement, carBodyPaintMeshIndex, "body");
    PlaceCopy(rimsInstancedMat, rimsPaintMeshElement, rimsPaintMeshIndex, "rim");
    PlaceCopy(windowsInstancedMat, windowPaintMeshElement, windowPaintMeshIndex, "window");
    PlaceCopy(caliperInstancedMat, caliPaintMeshElement, caliperPaintMeshIndex, "caliper");
  }
  // The saved look goes on after a short delay, so a setter called between Start and that moment
  // is overridden by the loaded value.
  Invoke("FixAllMods", 0.1f, [this] { FixAllMods(); });
}

// The two lists run in parallel: slots[i] is the material position on renderers[i] that receives
// the copy.
void VehiclesSpecification::PlaceCopy(const std::shared_ptr<Material>& copy, const std::vector<Ref<Renderer>>& renderers,
                                      const std::vector<int>& slots, const char* what) {
  if (!copy) return;
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* renderer = renderers[i].get();
    if (!renderer) continue;
    // A missing or negative slot costs only this renderer its copy; the loop goes on with the
    // rest.
    if (i >= slots.size() || slots[i] < 0) {
      Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no {1} material slot for renderer {2}", indexOfVeh, what, i));
      continue;
    }
    Renderer::MaterialList list = renderer->sharedMaterials();
    const size_t slot = static_cast<size_t>(slots[i]);
    // Slot 3 on a renderer with two materials grows the list to four, leaving position 2 with a
    // default entry. Without this the write below would run past the end.
    if (slot >= list.size()) list.resize(slot + 1);
    list[slot] = copy;
    // The edit was made on a local list, so it reaches the renderer only when the whole list is
    // handed back.
    renderer->SetSharedMaterials(std::move(list));
  }
}

// Fills the fields without touching the vehicle, apart from the plate text. Run it before
// FixAllMods, which does not read the store itself.
void VehiclesSpecification::GetSavedValues() {
  using MC = ModificationsController;
  const int v = indexOfVeh;
  // The plate text goes straight to the text meshes and is not kept in a field, so FixAllMods does
  // not repeat it.
  SetTextToNoPlate(MC::PlayerPrefsManager_GetString(Key(ModificationType::NumberPlate), v));
  paintsIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::BodyPaint), v);
  windowPaintIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::WindowPaint), v);
  rimPaintIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::RimsPaint), v);
  caliperPaintIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::caliperPaint), v);
  rimsIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::Rims), v);
  spoilerIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::Spoiler), v);
  noPlateListIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::Plate), v);
  camberIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::Camber), v);
  suspensionIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::Suspension), v);
  frontCamberIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::FrontCamber), v);
  rearCamberIndex = MC::PlayerPrefsManager_GetSelectedModification(Key(ModificationType::RearCamber), v);
  // Whether a key exists is noted separately, because the number alone cannot tell a chosen 0 from
  // a setting that was never made.
  frontSuspensionStored_ = Prefs::HasKey(MC::SelectedKey(ToString(ModificationType::FrontSuspension), v));
  rearSuspensionStored_ = Prefs::HasKey(MC::SelectedKey(ToString(ModificationType::RearSuspension), v));
  frontSuspensionIndex = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::FrontSuspension), v);
  rearSuspensionIndex = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::RearSuspension), v);
  wheelOffsetIndex = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::WheelOffset), v);
  // PlayerPrefsManager_GetWheelOffset serves as the general float reader here, for the stats as
  // well as the offset; the kind in the key keeps them apart.
  accelValue = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::Acceleration), v);
  speedValue = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::TopSpeed), v);
  handlingValue = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::Handling), v);
  brakeValue = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::Brakes), v);
  fuelCapacityValue = MC::PlayerPrefsManager_GetWheelOffset(Key(ModificationType::FuelCapacity), v);
}

void VehiclesSpecification::FixAllMods() {
  SetModificationsOfTheVehicle(paintsIndex, windowPaintIndex, rimPaintIndex, caliperPaintIndex, rimsIndex,
                               noPlateListIndex, spoilerIndex, camberIndex, suspensionIndex, frontCamberIndex,
                               rearCamberIndex, frontSuspensionIndex, rearSuspensionIndex, wheelOffsetIndex, accelValue,
                               speedValue, handlingValue, brakeValue);
}

// Loading first discards anything that was only tried on, and applying then puts the stored
// colours and parts back.
void VehiclesSpecification::ResetAllChanges() {
  GetSavedValues();
  FixAllMods();
}

// The camber, combined suspension and stat values are taken but not applied: the garage
// applies those live, and a spawned vehicle keeps its template's stats.
void VehiclesSpecification::SetModificationsOfTheVehicle(int paint, int windowPaint, int rimPaint, int caliperPaint,
                                                         int rims, int plate, int spoiler, int /*camber*/,
                                                         int /*suspension*/, int frontCamber, int rearCamber,
                                                         float frontSuspension, float rearSuspension, float wheelOffset,
                                                         float /*accel*/, float /*speed*/, float /*handling*/,
                                                         float /*brake*/) {
  // The setters check their own input, so one bad stored index leaves that part unchanged, or
  // hides the spoiler, and the others still apply.
  SetPaint(paint);
  setWindowColor(windowPaint);
  setRimColor(rimPaint);
  setCaliperColor(caliperPaint);
  SetRims(rims);
  SetNumberPlate(plate);
  SetSpoiler(spoiler);
  SetFrontCamber(frontCamber);
  SetRearCamber(rearCamber);
  // The stored offset is in hundredths of what SetWheelOffset takes: a stored 25 is applied as
  // 0.25.
  SetWheelOffset(wheelOffset / 100.0f);
  // A suspension never chosen keeps the template's travel: (0 + 1) x 0.033 m would leave
  // the vehicle resting on its hull.
  if (frontSuspensionStored_) SetFrontSuspension(frontSuspension);
  // Each axle has its own flag, so a vehicle with only a rear choice keeps the template's front
  // travel.
  if (rearSuspensionStored_) SetRearSuspension(rearSuspension);
}

// In copy mode this is null until Start has made the copies, and painting before then does
// nothing. In shared mode a colour change shows on everything that uses carMat.
std::shared_ptr<Material> VehiclesSpecification::BodyMaterial() const {
  return useInstantiatedMaterials ? carPaintInstancedMat : carMat;
}
std::shared_ptr<Material> VehiclesSpecification::WindowMaterial() const {
  return useInstantiatedMaterials ? windowsInstancedMat : windowMat;
}
std::shared_ptr<Material> VehiclesSpecification::RimMaterial() const {
  return useInstantiatedMaterials ? rimsInstancedMat : rimMat;
}
std::shared_ptr<Material> VehiclesSpecification::CaliperMaterial() const {
  return useInstantiatedMaterials ? caliperInstancedMat : caliperMat;
}

// The index is checked before the material, so a bad colour number is logged even on a vehicle
// without that material. False means nothing was painted, for either reason.
bool VehiclesSpecification::Paint(const std::vector<Color>& palette, int n, const std::shared_ptr<Material>& material,
                                  const char* what) {
  if (!InRange(palette, n)) {
    Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no {1} colour {2} among {3}", indexOfVeh, what, n,
                                  palette.size()));
    return false;
  }
  if (!material) return false;
  material->SetColor(Material::kMainColor, palette[n]);
  return true;
}

void VehiclesSpecification::SetPaint(int n) { Paint(colorsOfPaints, n, BodyMaterial(), "body"); }
void VehiclesSpecification::setRimColor(int n) { Paint(colorsOfRimPaints, n, RimMaterial(), "rim"); }
void VehiclesSpecification::setCaliperColor(int n) { Paint(colorsOfCalipersPaints, n, CaliperMaterial(), "caliper"); }

// Windows do not go through Paint because their alpha has to be replaced before the colour is set.
void VehiclesSpecification::setWindowColor(int n) {
  if (!InRange(colorsOfWindowPaint, n)) {
    Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no window tint {1} among {2}", indexOfVeh, n,
                                  colorsOfWindowPaint.size()));
    return;
  }
  std::shared_ptr<Material> material = WindowMaterial();
  if (!material) return;
  Color tint = colorsOfWindowPaint[n];
  // The palette supplies only red, green and blue; its own alpha is ignored in favour of the
  // constant for the material mode.
  tint.a = useInstantiatedMaterials ? kInstancedWindowAlpha : kSharedWindowAlpha;
  material->SetColor(tint);
}

void VehiclesSpecification::SetRims(int n) {
  // The longest corner list sets the limit. If rimsFL holds three rims and rimsRR two, set 2 is
  // accepted and the rear right corner shows none.
  const size_t sets = std::max({rimsFL.size(), rimsFR.size(), rimsRL.size(), rimsRR.size()});
  if (n < 0 || static_cast<size_t>(n) >= sets) {
    Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no rim set {1} among {2}", indexOfVeh, n, sets));
    return;
  }
  // Turning on set n and turning off the others in one pass leaves no corner with two rims. A
  // refused number never gets this far, so the current rims stay.
  for (const auto* corner : {&rimsFL, &rimsFR, &rimsRR, &rimsRL}) {
    for (size_t k = 0; k < corner->size(); ++k) {
      if (GameObject* rim = (*corner)[k].get()) rim->SetActive(static_cast<int>(k) == n);
    }
  }
}

void VehiclesSpecification::SetSpoiler(int n) {
  // A number outside the list shows no spoiler at all.
  for (size_t k = 0; k < spoilers.size(); ++k) {
    // With three spoilers, 1 shows the second and hides the others, while -1 or 3 hides them all
    // without a warning.
    if (GameObject* spoiler = spoilers[k].get()) spoiler->SetActive(static_cast<int>(k) == n);
  }
}

// The plates all get the same material from the list. A bad index keeps the current plate, unlike
// SetSpoiler, which hides everything.
void VehiclesSpecification::SetNumberPlate(int n) {
  if (!InRange(NoPlatesList, n)) {
    Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no plate {1} among {2}", indexOfVeh, n, NoPlatesList.size()));
    return;
  }
  for (const Ref<Renderer>& ref : NoPlateMeshes) {
    if (Renderer* plate = ref.get()) plate->SetSharedMaterial(NoPlatesList[n]);
  }
}

void VehiclesSpecification::SetTextToNoPlate(const std::string& val) {
  for (const Ref<TextMesh>& ref : NoPlateTextMesh) {
    if (TextMesh* text = ref.get()) text->text = val;
  }
}

// Body paint is the starting choice, so any name other than the three below, misspelt ones
// included, reads the body palette.
Color VehiclesSpecification::GetColorOf(const std::string& name, int i) const {
  const std::vector<Color>* palette = &colorsOfPaints;
  if (name == "WindowPaint") palette = &colorsOfWindowPaint;
  if (name == "RimsPaint") palette = &colorsOfRimPaints;
  if (name == "caliperPaint") palette = &colorsOfCalipersPaints;
  if (!InRange(*palette, i)) {
    Debug::LogWarning(fmt::format("VehiclesSpecification {0}: no colour {1} in the {2} palette", indexOfVeh, i, name));
    // White stands in for a bad index, so the caller gets a usable colour and only the log tells
    // the difference.
    return Color::White();
  }
  return (*palette)[i];
}

// The controller is looked up on each call instead of being cached, so a change of parent is
// picked up. Without a controller the result is null and the setters below do nothing.
VehicleController* VehiclesSpecification::OwnVehicle() const {
  return gameObject().GetComponentInParent<VehicleController>(true);
}

void VehiclesSpecification::SetFrontCamber(int n) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetFrontCambers(*v, (n + 1) * kCamberStep);
}
void VehiclesSpecification::SetRearCamber(int n) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetRearCambers(*v, (n + 1) * kCamberStep);
}
// Sets both axles to one angle and so replaces earlier front or rear settings; whichever call
// comes last wins.
void VehiclesSpecification::SetCamber(int n) {
  if (VehicleController* v = OwnVehicle()) {
    VehicleCustomization::SetFrontCambers(*v, (n + 1) * kCamberStep);
    VehicleCustomization::SetRearCambers(*v, (n + 1) * kCamberStep);
  }
}
// Fractions are allowed: x = 2 gives 3 x 0.033 = 0.099 m, and x = 0.5 gives 0.0495 m.
void VehiclesSpecification::SetFrontSuspension(float x) {
  if (VehicleController* v = OwnVehicle()) {
    VehicleCustomization::SetFrontSuspensionsDistances(*v, (x + 1.0f) * kAxleSuspensionStep);
  }
}
void VehiclesSpecification::SetRearSuspension(float x) {
  if (VehicleController* v = OwnVehicle()) {
    VehicleCustomization::SetRearSuspensionsDistances(*v, (x + 1.0f) * kAxleSuspensionStep);
  }
}
// The combined setting uses the smaller step, so index 2 gives 0.09 m here against 0.099 m from
// the per-axle setters.
void VehiclesSpecification::SetSuspension(int n) {
  if (VehicleController* v = OwnVehicle()) {
    VehicleCustomization::SetFrontSuspensionsDistances(*v, (n + 1) * kSuspensionStep);
    VehicleCustomization::SetRearSuspensionsDistances(*v, (n + 1) * kSuspensionStep);
  }
}
// x is passed on as it is. The division by 100 belongs to the saved-value path, so live callers
// must scale the number themselves.
void VehiclesSpecification::SetWheelOffset(float x) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetWheelOffset(*v, x);
}
// This and the three stat setters after it pass x on unscaled, and FixAllMods calls none of them.
void VehiclesSpecification::SetAcceleration(float x) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetMaximumTorque(*v, x);
}
void VehiclesSpecification::SetTopSpeed(float x) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetMaximumSpeed(*v, x);
}
void VehiclesSpecification::SetBrakes(float x) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetMaximumBrake(*v, x);
}
void VehiclesSpecification::setHandling(float x) {
  if (VehicleController* v = OwnVehicle()) VehicleCustomization::SetSteeringSensitivity(*v, x);
}
void VehiclesSpecification::setFuelCapacity(float) {}

// The strings repeat each method's own casing, so setRimColor and setHandling begin with a small
// letter while SetRims does not.
void VehiclesSpecification::Bind(Bindings& b) {
  b.Add("FixAllMods", &VehiclesSpecification::FixAllMods);
  b.Add("ResetAllChanges", &VehiclesSpecification::ResetAllChanges);
  b.Add("SetPaint", &VehiclesSpecification::SetPaint);
  b.Add("setWindowColor", &VehiclesSpecification::setWindowColor);
  b.Add("setRimColor", &VehiclesSpecification::setRimColor);
  b.Add("setCaliperColor", &VehiclesSpecification::setCaliperColor);
  b.Add("SetRims", &VehiclesSpecification::SetRims);
  b.Add("SetSpoiler", &VehiclesSpecification::SetSpoiler);
  b.Add("SetNumberPlate", &VehiclesSpecification::SetNumberPlate);
  b.Add("SetTextToNoPlate", &VehiclesSpecification::SetTextToNoPlate);
  b.Add("SetCamber", &VehiclesSpecification::SetCamber);
  b.Add("SetSuspension", &VehiclesSpecification::SetSuspension);
  b.Add("SetFrontCamber", &VehiclesSpecification::SetFrontCamber);
  b.Add("SetRearCamber", &VehiclesSpecification::SetRearCamber);
  b.Add("SetFrontSuspension", &VehiclesSpecification::SetFrontSuspension);
  b.Add("SetRearSuspension", &VehiclesSpecification::SetRearSuspension);
  b.Add("SetWheelOffset", &VehiclesSpecification::SetWheelOffset);
  b.Add("SetAcceleration", &VehiclesSpecification::SetAcceleration);
  b.Add("SetTopSpeed", &VehiclesSpecification::SetTopSpeed);
  b.Add("SetBrakes", &VehiclesSpecification::SetBrakes);
  b.Add("setHandling", &VehiclesSpecification::setHandling);
  b.Add("setFuelCapacity", &VehiclesSpecification::setFuelCapacity);
}

nlohmann::json VehiclesSpecification::Inspect() const {
  auto j = Behaviour::Inspect();
  j["indexOfVeh"] = indexOfVeh;
  // The indices are the ones last loaded from the store; the setters above do not update them.
  j["paintsIndex"] = paintsIndex;
  j["windowPaintIndex"] = windowPaintIndex;
  j["rimPaintIndex"] = rimPaintIndex;
  j["caliperPaintIndex"] = caliperPaintIndex;
  j["rimsIndex"] = rimsIndex;
  j["spoilerIndex"] = spoilerIndex;
  j["noPlateListIndex"] = noPlateListIndex;
  // The colour is read from the material itself, so during a live paint change it can differ from
  // paintsIndex. Without a body material the entry is left out.
  if (auto body = BodyMaterial()) {
    const Color c = body->color();
    j["bodyColor"] = {c.r, c.g, c.b, c.a};
  }
  return j;
}

}  // namespace kerbside
