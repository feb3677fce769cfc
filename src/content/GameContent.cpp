/*
 * Fills the engine's registries so that the scene builders can later ask for what they need by
 * name. Layers, clips, materials and prefabs go in first, then the value assets are read into the
 * shared GameAssets, and last the four builders are listed under their build indices. A string key
 * links each registration here to its later lookup, so both must be spelt alike.
 */
#include "content/GameContent.h"

#include "content/ContentScenes.h"
#include "content/GameAssets.h"
#include "content/NetworkVehicleTemplates.h"
#include "content/SceneKit.h"
#include "content/ValueAssetsData.h"
#include "content/VehicleTemplates.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {
namespace {

// The layers the game names, at fixed numbers.
void RegisterLayers() {
  // This name comes from the vehicle settings in force at this call, while the other three are
  // fixed in code.
  Layers::SetName(8, VehicleSettings::Current().vehicleLayerName);
  Layers::SetName(9, "TrafficAI");
  Layers::SetName(10, "NextPath");
  Layers::SetName(11, "Waypoints");
}

void RegisterClips() {
  Resources::RegisterAsset("Audio/Music/level", std::make_shared<AudioClip>("Level music", 150.0f));
  Resources::RegisterAsset("Audio/Music/winning", std::make_shared<AudioClip>("Level cleared", 3.5f));
  Resources::RegisterAsset("Audio/Music/menu", std::make_shared<AudioClip>("Menu music", 120.0f));
  Resources::RegisterAsset("Audio/Menu/click", std::make_shared<AudioClip>("Click", 0.1f));
  Resources::RegisterAsset("Audio/Level/checkpoint", std::make_shared<AudioClip>("Checkpoint", 0.6f));
  VehicleTemplates::RegisterClips();
}

void RegisterMaterials() {
  auto transparent = std::make_shared<Material>("Transparent", "Transparent");
  transparent->SetColor({1.0f, 1.0f, 1.0f, 0.3f});
  Resources::RegisterAsset("Transparent", transparent);
}

// The level scene loads this prefab under the same key for the parking manager's collisionObject,
// so it must be registered before that scene is built.
void RegisterPrefabs() {
  // The marker that pops up over an obstacle the player hit while parking.
  Resources::Register("Markers/HitMarker", Prefab("HitMarker", [](Scene& scene) -> GameObject& {
                        GameObject& marker = scene.CreateObject("HitMarker");
                        kit::Paint(marker, {0.5f, 0.5f, 0.05f}, {1.0f, 0.1f, 0.1f, 1.0f});
                        return marker;
                      }));
}

}  // namespace

void RegisterGameContent(Engine& engine) {
  RegisterLayers();
  RegisterClips();
  RegisterMaterials();
  RegisterPrefabs();
  NetworkVehicleTemplates::Register();
  LoadValueAssets(GameAssets::Get(), Paths::ContentDir() / "values.json");
  engine.buildSettings().Add(0, "Boot", &BuildBootScene);
  engine.buildSettings().Add(1, "MainMenu", &BuildMainMenuScene);
  engine.buildSettings().Add(2, "Level", &BuildLevelScene);
  engine.buildSettings().Add(3, "Environment", &BuildEnvironmentScene);
}

}  // namespace kerbside
