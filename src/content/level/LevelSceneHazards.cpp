// The level scene's hazards: the vehicle's health on the levels that count crashes, the
// speed budget on the levels that limit speed, both with their HUD bars and bound to the
// level's failure; props broken with a tap; and the wheels of parked cars.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "traffic/Destructible.h"
#include "traffic/SpeedLimitController.h"
#include "traffic/TrafficDamageController.h"
#include "traffic/TrafficWheel.h"

namespace kerbside {
namespace {

// Puts the hazards that data/levels.json asks for into the levels that LevelController already
// holds. One pass over the entries hangs a health component, a speed budget and breakable props
// under each level's elements, as the entry's fields ask. The HUD bars are built by the first
// level that needs them and shared by later ones, while each level gets components of its own.
// Both kinds of hazard end in the controller's LevelFailed. It needs the HUD, the controllers and
// the level list to exist first. Parked cars' wheels are a separate step that takes the car and a
// speed.
constexpr const char* kScream = "Audio/Passengers/scream";

struct PropLook {
  Vector3 size;
  Color color;
  float mass;
};

// A kind other than "bin" gets the box's look, so an unknown kind still yields a prop. The naming
// in Hazards makes the same test, and a new kind has to be added in both places.
PropLook LookOf(const std::string& kind) {
  if (kind == "bin") return {{0.6f, 1.0f, 0.6f}, {0.15f, 0.4f, 0.2f, 1.0f}, 15.0f};
  return {{0.8f, 0.8f, 0.8f}, {0.65f, 0.5f, 0.3f, 1.0f}, 8.0f};
}

// The pieces a prop breaks into: a few light chunks of its colour around its base.
Prefab BrokenVersion(const std::string& kind) {
  const PropLook look = LookOf(kind);
  // The look and the kind are captured by value, because the prefab keeps this function and can
  // run it long after BrokenVersion has returned.
  return Prefab(kind + "Broken", [look, kind](Scene& scene) -> GameObject& {
    GameObject& root = scene.CreateObject(fmt::format("Broken{0}", kind));
    // Pieces keep the prop's proportions at 0.45 of its size: a bin of 0.6 x 1.0 x 0.6 gives
    // pieces of 0.27 x 0.45 x 0.27. The fourth spot is raised by one piece height, so that chunk
    // lies on top of the others.
    const Vector3 piece = look.size * 0.45f;
    const Vector3 spots[] = {{-0.25f, 0.0f, -0.2f}, {0.3f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.35f}, {0.1f, piece.y, -0.05f}};
    int n = 0;
    for (const Vector3& at : spots) {
      GameObject& chunk = kit::Solid(scene, fmt::format("Piece{0}", ++n), &root.transform(), {at, 35.0f * n}, piece,
                                     look.color);
      // Each piece weighs a fifth of the prop, 3 for a bin of 15, so the four together come to 12.
      chunk.AddComponent<Rigidbody>().SetMass(look.mass * 0.2f);
    }
    return root;
  });
}

using Anchor = RectTransform::Anchor;

// A bar on the HUD, at the right under the top buttons: a panel with a caption and a
// fill, hidden until its level shows it.
Image& Bar(Scene& scene, Transform& hud, const std::string& name, const std::string& caption, float top,
           const Color& color, GameObject*& panel) {
  // The panel goes back through the reference parameter and the fill through the return value.
  // Callers test the panel pointer for null to know whether the bar has been built.
  panel = &kit::Panel(scene, name, hud, false);
  panel->AddComponent<RectTransform>().Set(Anchor::TopRight, {-16.0f, top}, {240.0f, 44.0f});
  Text& label = kit::Label(scene, "Caption", panel->transform(), caption);
  label.fontSize = 18;
  label.gameObject().AddComponent<RectTransform>().Set(Anchor::Top, {0.0f, 2.0f});
  Image& fill = kit::Icon(scene, "Fill", panel->transform(), "bar_fill");
  fill.color = color;
  // The fill is 232 wide in a panel of 240, which leaves 4 on either side.
  fill.gameObject().AddComponent<RectTransform>().Set(Anchor::Bottom, {0.0f, -4.0f}, {232.0f, 14.0f});
  return fill;
}

}  // namespace

// ---- damage, the speed budget and props ----
void LevelSceneBuilder::Hazards() {
  // Registered before the loop, under the same path that AudioClip::Load is given below, so the
  // clip is there when the first speed-limited level asks for it.
  Resources::RegisterAsset(kScream, std::make_shared<AudioClip>("Passengers scream", 2.5f));
  Transform& h = hud_->transform();
  // These stay null until a level needs them and then serve the levels after it, so a scene
  // without such levels gets no bars.
  GameObject* healthPanel = nullptr;
  Image* healthFill = nullptr;
  GameObject* flash = nullptr;
  GameObject* budgetPanel = nullptr;
  Image* budgetFill = nullptr;
  GameObject* warning = nullptr;

  for (const LevelEntry& entry : ContentData::Levels().levels) {
    // An entry whose index lies past the end of the list is skipped: with five levels, index 5
    // adds nothing. The cast keeps the comparison signed.
    if (entry.index >= static_cast<int>(levelController_->allLevels.size())) continue;
    Level* level = levelController_->allLevels[entry.index].get();
    // Everything below is parented to the level's elements, so a level without them has nowhere to
    // put its hazards.
    if (!level || !level->levelElements) continue;
    Transform& elements = level->levelElements->transform();

    if (entry.damage) {
      if (!healthPanel) {
        healthFill = &Bar(scene_, h, "HealthBar", "Vehicle health", 140.0f, {0.3f, 0.85f, 0.4f, 1.0f}, healthPanel);
        // A red wash over the whole screen.
        flash = &kit::Panel(scene_, "DamageFlash", h, false);
        flash->AddComponent<RectTransform>().Set(Anchor::Stretch, {0.0f, 0.0f});
        Image& wash = kit::Icon(scene_, "Flash", flash->transform(), "damage_flash");
        wash.color = {1.0f, 0.1f, 0.1f, 0.35f};
        wash.gameObject().AddComponent<RectTransform>().Set(Anchor::Stretch, {0.0f, 0.0f});
      }
      auto& damage = scene_.CreateObject("VehicleHealth", &elements).AddComponent<TrafficDamageController>();
      damage.healthBarHolder = Ref<GameObject>(*healthPanel);
      damage.healthBar = Ref<Image>(*healthFill);
      damage.damageImage = Ref<GameObject>(*flash);
      damage.onLevelFailed.AddPersistent(*controller_, "LevelFailed");
    }

    if (entry.speedLimit) {
      // Built once, like the health bar. It starts at 192 because the health bar ends at 140 + 44
      // = 184, which leaves a gap of 8 on a level that shows both.
      if (!budgetPanel) {
        budgetFill = &Bar(scene_, h, "SpeedBudgetBar", "Time above 60 km/h", 192.0f, {1.0f, 0.7f, 0.1f, 1.0f},
                          budgetPanel);
        warning = &kit::Panel(scene_, "SpeedWarning", h, false);
        warning->AddComponent<RectTransform>().Set(Anchor::Top, {0.0f, 260.0f});
        Text& message = kit::Label(scene_, "Message", warning->transform(), "Slow down! Your passengers are scared");
        message.fontSize = 28;
        message.color = {1.0f, 0.7f, 0.1f, 1.0f};
      }
      GameObject& go = scene_.CreateObject("SpeedBudget", &elements);
      auto& scream = go.AddComponent<AudioSource>();
      scream.clip = AudioClip::Load(kScream);
      // Looped, so once started it goes on until it is stopped, however long the clip is.
      scream.loop = true;
      auto& limit = go.AddComponent<SpeedLimitController>();
      limit.offSpeedBarHolder = Ref<GameObject>(*budgetPanel);
      limit.offSpeedBar = Ref<Image>(*budgetFill);
      limit.damageIndicator = Ref<GameObject>(*warning);
      limit.passengersScream = Ref<AudioSource>(scream);
      limit.onLevelFailed.AddPersistent(*controller_, "LevelFailed");
    }

    // The count starts again on each level and runs across both kinds, so a bin followed by a box
    // become Bin1 and Box2.
    int n = 0;
    for (const PropEntry& p : entry.props) {
      const PropLook look = LookOf(p.kind);
      const std::string name = fmt::format("{0}{1}", p.kind == "bin" ? "Bin" : "Box", ++n);
      // Made with no parent, so the pose from the data is a scene position; only then does the
      // prop move under the level's elements.
      GameObject& prop = kit::Solid(scene_, name, nullptr, p.pose, look.size, look.color);
      prop.transform().SetParent(&elements);
      prop.AddComponent<Rigidbody>().SetMass(look.mass);
      prop.AddComponent<Destructible>().destroyedVersion = BrokenVersion(p.kind);
      prop.AddComponent<EventTrigger>();  // takes the tap
    }
  }
}

void LevelSceneBuilder::ParkedCarWheels(GameObject& car, float speed) {
  // One material is shared by all four tyres.
  auto tyre = std::make_shared<Material>("Tyre");
  tyre->SetColor({0.08f, 0.08f, 0.08f, 1.0f});
  // The four corners lie 1.7 apart across the car and 2.7 along it. The height of 0.33 is half the
  // cylinder's 0.66, which rests the tyre on the car's base.
  for (float x : {-0.85f, 0.85f}) {
    for (float z : {-1.35f, 1.35f}) {
      GameObject& wheel = kit::Empty(scene_, "Wheel", &car.transform(), {{x, 0.33f, z}, 0.0f});
      GameObject& model = scene_.CreateObject("Tyre", &wheel.transform());
      // The tilt lays the cylinder's axis across the car. It sits on a child so that the wheel
      // object, which carries TrafficWheel, keeps axes in line with the car's.
      model.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
      model.AddComponent<MeshFilter>().mesh = Mesh::Cylinder(0.66f, 0.22f);
      model.AddComponent<MeshRenderer>().SetSharedMaterial(tyre);
      wheel.AddComponent<TrafficWheel>().speed = speed;
    }
  }
}

}  // namespace kerbside
