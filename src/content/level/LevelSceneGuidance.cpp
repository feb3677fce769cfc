// The level scene's career guidance: the arrow riding on the player's vehicle, the route
// line and marker on the minimap and the minimap camera; each level's checkpoints from
// data/levels.json, and the countdowns that fail a level when they run out.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/EveryFrame.h"
#include "content/GameAssets.h"
#include "content/PanelToggle.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "objectives/ArrowLookAt.h"
#include "objectives/CareerArrowSystem.h"
#include "objectives/Checkpoint.h"
#include "objectives/CheckpointObject.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/TimerController.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

constexpr Color kArrow{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Color kGate{0.1f, 0.75f, 1.0f, 1.0f};
constexpr Vector3 kGateSize{10.0f, 4.0f, 2.0f};

}  // namespace

// ---- career guidance: the arrow, the route and the minimap camera ----
void LevelSceneBuilder::Guidance() {
  GameObject& guidance = scene_.CreateObject("CareerGuidance");
  arrows_ = &guidance.AddComponent<CareerArrowSystem>();
  arrows_->listener.Event = assets_.onCarInstantiated;
  arrows_->controllerScript = Ref<GameControllerScript>(*controller_);
  arrows_->finalDest = Ref<GameObject>(plain_->gameObject());
  arrows_->positionOfArrow = {0.0f, 3.2f, 0.0f};
  arrows_->positionOfMinimap = {0.0f, 80.0f, 0.0f};

  // The arrow points along its forward (+z): a shaft and a head.
  GameObject& arrow = scene_.CreateObject("GuidanceArrow");
  GameObject& shaft = kit::Empty(scene_, "Shaft", &arrow.transform(), {{0.0f, 0.0f, -0.3f}, 0.0f});
  kit::Paint(shaft, {0.25f, 0.12f, 1.0f}, kArrow);
  GameObject& head = kit::Empty(scene_, "Head", &arrow.transform(), {{0.0f, 0.0f, 0.4f}, 45.0f});
  kit::Paint(head, {0.55f, 0.12f, 0.55f}, kArrow);
  auto& look = arrow.AddComponent<ArrowLookAt>();
  // Hidden while reversing, checked every frame.
  arrow.AddComponent<EveryFrame>().onFrame.AddPersistent(look, "CheckPlayerDirection");
  arrows_->arrow = Ref<ArrowLookAt>(look);

  GameObject& minimap = kit::Empty(scene_, "MinimapCamera");
  minimap.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  Camera& camera = minimap.AddComponent<Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 60.0f;
  camera.depth = 1.0f;
  // A window in the upper right corner, under the sound buttons.
  camera.SetRect({0.7975f, 0.505f, 0.19f, 0.3f});
  arrows_->minimapCamera = Ref<GameObject>(minimap);

  GameObject& marker = scene_.CreateObject("MinimapPlayerMarker");
  kit::Paint(marker, {3.0f, 0.1f, 4.0f}, {1.0f, 0.2f, 0.2f, 1.0f});
  arrows_->minimapPlayerInd = Ref<GameObject>(marker);

  GameObject& route = scene_.CreateObject("RouteLine");
  auto& line = route.AddComponent<LineRenderer>();
  line.startWidth = line.endWidth = 2.0f;
  line.startColor = line.endColor = kArrow;
  auto material = std::make_shared<Material>("Route");
  material->SetColor(kArrow);
  line.SetSharedMaterial(material);
  arrows_->rendererArrow = Ref<LineRenderer>(line);
}

// A level's checkpoints, in order, under its checkpoint set; such a level is
// cleared at its plain destination alone.
void LevelSceneBuilder::Checkpoints(Level& level, const LevelEntry& entry, Checkpoint& set) {
  set.cpSound = AudioClip::Load("Audio/Level/checkpoint");
  set.levelController = Ref<LevelManager>(*levelManager_);
  set.careerArrowSystem = Ref<CareerArrowSystem>(*arrows_);
  int n = 0;
  for (const kit::Pose& pose : entry.checkpoints) {
    GameObject& gate = kit::Trigger(scene_, fmt::format("Checkpoint{0}", ++n), &set.transform(), pose, kGateSize);
    gate.AddComponent<CheckpointObject>();
    // Two posts and a banner across the top.
    for (float side : {-1.0f, 1.0f}) {
      kit::Solid(scene_, "Post", &gate.transform(), {{side * kGateSize.x * 0.5f, 0.0f, 0.0f}, 0.0f},
                 {0.3f, kGateSize.y, 0.3f}, kGate, false);
    }
    kit::Solid(scene_, "Banner", &gate.transform(), {{0.0f, kGateSize.y - 0.6f, 0.0f}, 0.0f},
               {kGateSize.x, 0.6f, 0.1f}, kGate, false);
    set.CPArray.emplace_back(gate.transform());
  }
  if (entry.checkpoints.empty()) return;
  // A career level opens the precision bay at its destination point; here the last
  // checkpoint opens the plain destination instead, so the bay goes when the level opens.
  auto& bay = set.gameObject().AddComponent<PanelToggle>();
  bay.panel = Ref<GameObject>(precision_->gameObject());
  level.toDoOnStartLevel.AddPersistent(bay, "Hide");
}

// A level's countdown, failing the level when it runs out.
void LevelSceneBuilder::Countdown(const LevelEntry& entry, GameObject& elements) {
  if (entry.timer <= 0.0f) return;
  Text& display = kit::Label(scene_, "Countdown", hud_->transform(), TimerController::Format(entry.timer));
  display.fontSize = 34;
  display.color = {1.0f, 0.7f, 0.1f, 1.0f};
  display.gameObject().AddComponent<RectTransform>().Set(RectTransform::Anchor::Top, {0, 52});
  display.gameObject().SetActive(false);
  GameObject& go = scene_.CreateObject("Countdown", &elements.transform());
  auto& timer = go.AddComponent<TimerController>();
  timer.timeRemaining = entry.timer;
  timer.text = Ref<Text>(display);
  timer.onTimeUp.AddPersistent(*controller_, "LevelFailed");
}

}  // namespace kerbside
