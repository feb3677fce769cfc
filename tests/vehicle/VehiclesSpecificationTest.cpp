// The stored look of a vehicle: defaults for a vehicle never taken to the garage, stored
// choices applied when it is shown, the material copies, indices that do not fit, the
// wheel appliers on a drivable vehicle, and the modification store's first-time unlock.

#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleScene.h"
#include "support/TestWorld.h"
#include "vehicle/ModificationsController.h"
#include "vehicle/VehiclesSpecification.h"

namespace kerbside {
namespace {

Color Grey(float v) { return {v, v, v, 1.0f}; }

// Exact equality is enough because tests and palettes build their floats from the same values:
// paint 3 is 0.1f * 3, which rounds to the very float 0.3f. A colour that went through further
// arithmetic would need a tolerance.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// One dressed vehicle: a body, windows, a rim and a caliper renderer, three rim sets at
// each corner, three spoilers and two plates with text, over palettes of 8 and 6 colours.
struct Dressed {
  // These pointers own nothing. They refer to components on objects made in the world's scene, so
  // a copy of this struct describes the same vehicle, and it is usable only while those objects
  // exist. They stay null until Make fills them.
  VehiclesSpecification* spec = nullptr;
  MeshRenderer* body = nullptr;
  MeshRenderer* window = nullptr;
  std::vector<MeshRenderer*> plates;
  std::vector<TextMesh*> plateTexts;

  // Adds the specification to root and fills it before returning, so it must run inside
  // world.Build, ahead of the first step that reads these lists. Passing sharedBody gives several
  // vehicles one body material; left null, the vehicle gets its own.
  static Dressed Make(GameObject& root, int index, bool instanced, std::shared_ptr<Material> sharedBody = nullptr) {
    Dressed d;
    auto renderer = [&](const std::string& name) -> MeshRenderer& {
      return GameObject::Create(name, &root.transform()).AddComponent<MeshRenderer>();
    };
    auto& spec = root.AddComponent<VehiclesSpecification>();
    spec.indexOfVeh = index;
    spec.useInstantiatedMaterials = instanced;
    // Eight greys from 0.0 to 0.7, so a body colour tells its index: 0.3 is paint 3.
    for (int i = 0; i < 8; ++i) spec.colorsOfPaints.push_back(Grey(0.1f * i));
    // A different channel varies in each palette (red for windows, green for rims, blue for
    // calipers), so a colour taken from the wrong palette does not compare equal. These have 6
    // entries against the body's 8, which makes index 6 valid for the body only.
    for (int i = 0; i < 6; ++i) {
      spec.colorsOfWindowPaint.push_back({0.1f * i, 0.2f, 0.3f, 1.0f});
      spec.colorsOfRimPaints.push_back({0.2f, 0.1f * i, 0.3f, 1.0f});
      spec.colorsOfCalipersPaints.push_back({0.3f, 0.2f, 0.1f * i, 1.0f});
    }
    spec.carMat = sharedBody ? sharedBody : std::make_shared<Material>("Body");
    spec.windowMat = std::make_shared<Material>("Windows");
    spec.rimMat = std::make_shared<Material>("Rims");
    spec.caliperMat = std::make_shared<Material>("Calipers");
    d.body = &renderer("Body");
    // The body paint sits in slot 1 behind a trim material.
    d.body->SetSharedMaterials({std::make_shared<Material>("Trim"), spec.carMat});
    spec.carBodyPaintMeshElement.emplace_back(*d.body);
    // The element and index lists run in parallel: entry 0 here says that entry 0 of
    // carBodyPaintMeshElement has its paint in material slot 1. Add to both together.
    spec.carBodyPaintMeshIndex.push_back(1);
    d.window = &renderer("Windows");
    d.window->SetSharedMaterial(spec.windowMat);
    spec.windowPaintMeshElement.emplace_back(*d.window);
    spec.windowPaintMeshIndex.push_back(0);
    for (auto* list : {&spec.rimsFL, &spec.rimsFR, &spec.rimsRL, &spec.rimsRR}) {
      for (int k = 0; k < 3; ++k) list->emplace_back(GameObject::Create("Rim", &root.transform()));
    }
    for (int k = 0; k < 3; ++k) spec.spoilers.emplace_back(GameObject::Create("Spoiler", &root.transform()));
    for (int k = 0; k < 3; ++k) spec.NoPlatesList.push_back(std::make_shared<Material>("Plate" + std::to_string(k)));
    for (int e = 0; e < 2; ++e) {
      MeshRenderer& plate = renderer("Plate");
      d.plates.push_back(&plate);
      spec.NoPlateMeshes.emplace_back(plate);
      TextMesh& text = GameObject::Create("Text", &plate.transform()).AddComponent<TextMesh>();
      // A starting text that differs from anything the tests expect, so a match shows that the
      // specification wrote it. The plate renderers likewise get no material here.
      text.text = "unset";
      d.plateTexts.push_back(&text);
      spec.NoPlateTextMesh.emplace_back(text);
    }
    d.spec = &spec;
    return d;
  }

  // The rim set shown at every corner, or -1 when the corners disagree or not one shows.
  int RimSet() const {
    // Here -2 means no corner has been read yet. Within a corner, -1 means no rim is active and -3
    // more than one. Corners showing 2, 2, 2, 2 give 2; 2, 2, 1, 2 stops at the third corner with
    // -1; two active rims at every corner agree on -3, which is also returned as -1.
    int shown = -2;
    for (auto* list : {&spec->rimsFL, &spec->rimsFR, &spec->rimsRL, &spec->rimsRR}) {
      int here = -1;
      for (size_t k = 0; k < list->size(); ++k) {
        if ((*list)[k]->activeSelf()) here = here == -1 ? static_cast<int>(k) : -3;
      }
      if (shown != -2 && shown != here) return -1;
      shown = here;
    }
    return shown < 0 ? -1 : shown;
  }
  // Gives the index of the single active spoiler, -1 when none is active and -2 when several are,
  // so a check for -1 cannot pass with two spoilers showing.
  int Spoiler() const {
    int shown = -1;
    for (size_t k = 0; k < spec->spoilers.size(); ++k) {
      if (spec->spoilers[k]->activeSelf()) shown = shown == -1 ? static_cast<int>(k) : -2;
    }
    return shown;
  }
};

// Choices are kept per vehicle number and kind. The tests store them before the vehicle is built,
// so that they are there when its specification first reads them.
void Store(int vehicle, const char* kind, int value) {
  ModificationsController::PlayerPrefsManager_SetSelectedModification(vehicle, kind, value);
}

class VehiclesSpecificationTest : public ::testing::Test {
 protected:
  TestWorld world;
};

TEST_F(VehiclesSpecificationTest, AVehicleNeverTakenToTheGarageShowsItsFirstItems) {
  Dressed d;
  world.Build([&] { d = Dressed::Make(world.Create("Car"), 2, true); });
  // Long enough to pass the 0.1 s that the body paint waits.
  world.StepSeconds(0.2f);
  EXPECT_TRUE(Same(d.spec->BodyMaterial()->color(), Grey(0.0f)));
  EXPECT_EQ(d.RimSet(), 0);
  EXPECT_EQ(d.Spoiler(), 0);
  for (MeshRenderer* plate : d.plates) EXPECT_EQ(plate->sharedMaterial(), d.spec->NoPlatesList[0]);
  for (TextMesh* text : d.plateTexts) EXPECT_EQ(text->text, "");
}

TEST_F(VehiclesSpecificationTest, StoredChoicesShowOnTheirOwnVehicleOnly) {
  auto shared = std::make_shared<Material>("Shared body");
  // 0.55 lies between two palette steps, so this grey cannot be mistaken for an applied paint.
  shared->SetColor(Grey(0.55f));
  // None of the stored numbers is 0, the item shown when nothing is stored, so each check on this
  // vehicle tells a stored choice from a default.
  Store(4, "BodyPaint", 3);
  Store(4, "Rims", 2);
  Store(4, "Spoiler", 1);
  Store(4, "Plate", 2);
  ModificationsController::PlayerPrefsManager_SetString(4, "NumberPlate", "KB 123");
  Dressed mine, other;
  world.Build([&] {
    mine = Dressed::Make(world.Create("Mine"), 4, true, shared);
    other = Dressed::Make(world.Create("Other"), 5, true, shared);
  });
  // A single step runs the vehicle for the first time but ends before the paint delay does, which
  // separates what is applied at once from what waits.
  world.Step();
  for (TextMesh* text : mine.plateTexts) EXPECT_EQ(text->text, "KB 123");  // when it first runs
  EXPECT_TRUE(Same(mine.spec->BodyMaterial()->color(), Grey(0.55f))) << "the paint waits 0.1 s";
  world.StepSeconds(0.1f);
  EXPECT_TRUE(Same(mine.spec->BodyMaterial()->color(), Grey(0.3f)));
  // Both vehicles started from one material, yet this one shows paint 0 while the other shows
  // paint 3. That works only because each paints its own copy.
  EXPECT_TRUE(Same(other.spec->BodyMaterial()->color(), Grey(0.0f)));
  EXPECT_TRUE(Same(shared->color(), Grey(0.55f))) << "the shared material is left alone";
  // The copy went into the listed slot; the trim stayed.
  EXPECT_EQ(mine.body->sharedMaterials()[1], mine.spec->carPaintInstancedMat);
  EXPECT_EQ(mine.body->sharedMaterials()[0]->name, "Trim");
  EXPECT_EQ(mine.RimSet(), 2);
  EXPECT_EQ(mine.Spoiler(), 1);
  EXPECT_EQ(mine.plates[1]->sharedMaterial(), mine.spec->NoPlatesList[2]);
  EXPECT_EQ(other.RimSet(), 0);

  // A garage preview changes the look; resetting brings back the stored one.
  mine.spec->SetPaint(6);
  mine.spec->SetRims(1);
  // Previews are not stored, so the reset has paint 3 and rims 2 to go back to. The checks follow
  // with no step between, so the reset has to apply the paint immediately, without the 0.1 s wait.
  mine.spec->ResetAllChanges();
  EXPECT_TRUE(Same(mine.spec->BodyMaterial()->color(), Grey(0.3f)));
  EXPECT_EQ(mine.RimSet(), 2);
}

TEST_F(VehiclesSpecificationTest, WindowTintsAreSeeThroughByMaterial) {
  for (bool instanced : {false, true}) {
    Dressed d;
    world.Build([&] { d = Dressed::Make(world.Create("Car"), 0, instanced); });
    world.StepSeconds(0.2f);
    // The palette entry is opaque, with alpha 1, so the alpha checked below comes from the setter:
    // 0.1 on a copy, 0.3 on the shared material. Red stays at the palette's 0.3.
    d.spec->setWindowColor(3);
    const Color c = d.spec->WindowMaterial()->color();
    EXPECT_FLOAT_EQ(c.r, 0.3f);
    EXPECT_FLOAT_EQ(c.a, instanced ? 0.1f : 0.3f) << (instanced ? "copy" : "shared");
    EXPECT_EQ(d.spec->WindowMaterial() == d.spec->windowMat, !instanced);
  }
}

TEST_F(VehiclesSpecificationTest, IndicesThatDoNotFitChangeNothing) {
  // A damaged or older profile: selections beyond what this vehicle offers.
  Store(1, "BodyPaint", 99);
  Store(1, "WindowPaint", -2);
  Store(1, "Rims", 7);
  // With three plates the valid indices are 0 to 2, so 3 is the first one past the end. The
  // negative window index covers the other side of the range.
  Store(1, "Plate", 3);
  Dressed d;
  world.Build([&] { d = Dressed::Make(world.Create("Car"), 1, true); });
  // This must come before the first step, so that the body's copy starts from 0.9. No palette
  // entry has that grey, so any paint applied later would show.
  d.spec->carMat->SetColor(Grey(0.9f));
  world.Step();
  // Puts up a known rim set. It must still be showing after the wait, because the stored 7 is
  // refused without hiding what is there.
  d.spec->SetRims(1);
  const Color window = d.spec->WindowMaterial()->color();
  world.StepSeconds(0.2f);
  EXPECT_TRUE(Same(d.spec->BodyMaterial()->color(), Grey(0.9f)));
  EXPECT_TRUE(Same(d.spec->WindowMaterial()->color(), window));
  EXPECT_EQ(d.RimSet(), 1);
  // The renderer was given no material when it was made, so null means that the refused plate
  // index assigned nothing.
  EXPECT_EQ(d.plates[0]->sharedMaterial(), nullptr);
  EXPECT_TRUE(world.LogContains("no body colour 99 among 8"));
  EXPECT_TRUE(world.LogContains("no rim set 7 among 3"));
  EXPECT_TRUE(world.LogContains("no plate 3 among 3"));
  // A spoiler number outside the list means no spoiler.
  d.spec->SetSpoiler(3);
  // Unlike rims, where a bad index leaves the current set showing, an index past the last spoiler
  // hides them all.
  EXPECT_EQ(d.Spoiler(), -1);
}

TEST_F(VehiclesSpecificationTest, GetColorOfPicksThePaletteByName) {
  Dressed d;
  world.Build([&] { d = Dressed::Make(world.Create("Car"), 0, false); });
  // Pairs each kind with the palette expected for it. Spoilers have no palette of their own and
  // use the body's.
  struct Case {
    const char* name;
    const std::vector<Color>* palette;
  } cases[] = {{"BodyPaint", &d.spec->colorsOfPaints},          {"WindowPaint", &d.spec->colorsOfWindowPaint},
               {"RimsPaint", &d.spec->colorsOfRimPaints},        {"caliperPaint", &d.spec->colorsOfCalipersPaints},
               {"Spoiler", &d.spec->colorsOfPaints}};
  // Index 4 exists in all four palettes and is a different colour in each, so a swapped palette
  // fails here.
  for (const Case& c : cases) EXPECT_TRUE(Same(d.spec->GetColorOf(c.name, 4), (*c.palette)[4])) << c.name;
  // Six window tints end at index 5. An index outside the palette yields white, which none of the
  // palettes contains, and logs the index with the palette's name.
  EXPECT_TRUE(Same(d.spec->GetColorOf("WindowPaint", 6), Color::White()));
  EXPECT_TRUE(Same(d.spec->GetColorOf("BodyPaint", -1), Color::White()));
  EXPECT_TRUE(world.LogContains("no colour 6 in the WindowPaint palette"));
}

TEST_F(VehiclesSpecificationTest, ASpawnedVehicleGetsItsStoredWheelSetup) {
  VehicleController* fresh = nullptr;
  VehicleController* tuned = nullptr;
  // The offset is stored in hundredths of what the car uses: 25 becomes 0.25 below.
  ModificationsController::PlayerPrefsManager_SetWheelOffset(7, "WheelOffset", 25.0f);
  ModificationsController::PlayerPrefsManager_SetWheelOffset(7, "FrontSuspension", 2.0f);
  world.Build([&] {
    MakeGround();
    fresh = &MakeCar("Fresh", {0.0f, 0.0f, 0.0f});
    Dressed::Make(fresh->gameObject(), 6, true);
    tuned = &MakeCar("Tuned", {10.0f, 0.0f, 0.0f});
    Dressed::Make(tuned->gameObject(), 7, true);
  });
  world.StepSeconds(0.2f);
  // Camber differs from suspension when nothing is stored: it still takes the value of its first
  // level, 1.5, and does not keep the car's own.
  EXPECT_FLOAT_EQ(fresh->stats.front.camber, 1.5f);
  EXPECT_FLOAT_EQ(fresh->stats.rear.camber, 1.5f);
  // A suspension never chosen keeps the car's own travel rather than 0.033 m, on which it
  // would rest on its hull.
  const float travel = AxleSetup{}.suspensionDistance;
  EXPECT_FLOAT_EQ(fresh->stats.front.suspensionDistance, travel);
  EXPECT_FLOAT_EQ(fresh->stats.rear.suspensionDistance, travel);
  EXPECT_FLOAT_EQ(fresh->stats.wheelOffset, 0.0f);
  EXPECT_FLOAT_EQ(tuned->stats.wheelOffset, 0.25f);
  EXPECT_NEAR(tuned->stats.front.suspensionDistance, 0.099f, 1e-6f);  // (2 + 1) x 0.033
  // Only the front suspension was stored, so the rear keeps its default travel: the axles are set
  // independently.
  EXPECT_FLOAT_EQ(tuned->stats.rear.suspensionDistance, travel);
}

TEST_F(VehiclesSpecificationTest, WheelAppliersActOnTheirOwnVehicleOnly) {
  VehicleController* player = nullptr;
  Dressed showroom, parked;
  world.Build([&] {
    MakeGround();
    // Left without a specification, so its camber stays at 0 where a dressed car would be given
    // 1.5. Any other value means that another vehicle's setter reached it.
    player = &MakeCar("Player");
    showroom = Dressed::Make(world.Create("ShowroomModel"), 0, true);
    VehicleController& other = MakeCar("Parked", {10.0f, 0.0f, 0.0f});
    parked = Dressed::Make(other.gameObject(), 1, true);
  });
  // Registered before the setters run, so a setter that looked up the player's vehicle, and not
  // the controller on its own object, would change this car and fail the checks.
  VehicleRegistry::RegisterPlayerVehicle(*player);
  world.StepSeconds(0.2f);
  showroom.spec->SetFrontCamber(5);
  showroom.spec->SetWheelOffset(0.5f);
  parked.spec->SetRearCamber(3);
  // The registered player vehicle carries no specification of its own: nothing reaches it.
  EXPECT_FLOAT_EQ(player->stats.front.camber, 0.0f);
  EXPECT_FLOAT_EQ(player->stats.wheelOffset, 0.0f);
  EXPECT_FLOAT_EQ(player->stats.rear.camber, 0.0f);
  VehicleController* parkedCar = parked.spec->gameObject().GetComponent<VehicleController>();
  // Level 3 gives (3 + 1) x 1.5 = 6, in line with the 1.5 that a vehicle with no stored camber
  // gets at level 0.
  EXPECT_FLOAT_EQ(parkedCar->stats.rear.camber, 6.0f);
}

TEST_F(VehiclesSpecificationTest, TheFirstItemsOfEachKindAreFreeOnce) {
  using MC = ModificationsController;
  // The return value says whether this call did the unlocking: true the first time for a vehicle,
  // false once it has been done.
  EXPECT_TRUE(MC::PlayerPrefsManager_FirstTimeUnlock(3));
  EXPECT_FALSE(MC::PlayerPrefsManager_FirstTimeUnlock(3));
  for (const char* kind : {"BodyPaint", "Rims", "Spoiler", "WindowPaint", "RimsPaint", "caliperPaint", "Plate",
                           "Camber", "Suspension"}) {
    EXPECT_TRUE(MC::PlayerPrefsManager_GetUnlockedModification(3, kind, 0)) << kind;
    EXPECT_FALSE(MC::PlayerPrefsManager_GetUnlockedModification(3, kind, 1)) << kind;
  }
  // The number plate text is not among the kinds unlocked at the start, unlike the plate design
  // stored as Plate.
  EXPECT_FALSE(MC::PlayerPrefsManager_GetUnlockedModification(3, "NumberPlate", 0));
  // Pins the key format of kind, vehicle, then item, with 1 for unlocked. Changing it would lose
  // the unlocks already saved under the old keys.
  EXPECT_EQ(Prefs::GetInt("ModificationUnlock_Rims_Vehicle_3_0"), 1);
  EXPECT_TRUE(MC::PlayerPrefsManager_FirstTimeUnlock(4)) << "each vehicle has its own";
}

}  // namespace
}  // namespace kerbside
