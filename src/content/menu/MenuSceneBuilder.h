#pragma once
// Builds the main menu (build index 1) from data/menu.json, data/levels.json and
// data/vehicles.json, in steps: MenuScene.cpp holds the order, the play, settings and
// loading screens and the wiring; MenuSceneShowroom.cpp the turntable and the vehicle
// screen; MenuSceneLevels.cpp the mode buttons and the level grids; MenuSceneLayout.cpp
// where they sit on screen.

#include <string>
#include <vector>

#include "platform/engine/BoundValue.h"

namespace kerbside {

class Button;
class Component;
class GameAssets;
class GameObject;
class MainMenuScript;
class ModeSelection;
class Scene;
class Text;
class Transform;
class VehicleDatabase;
struct MenuCatalogue;

class MenuSceneBuilder {
 public:
  explicit MenuSceneBuilder(Scene& scene);

  void Build();

 private:
  Button& Call(const std::string& name, Transform& parent, const std::string& label, const std::string& op,
               std::vector<BoundValue> args = {});
  // A cash readout under `parent`, written by the menu every frame.
  Text& CashReadout(Transform& parent);
  // ---- the menu and its plain screens ----
  void Menu();
  void PlayScreen();
  void SettingsScreen();
  void LoadingAndNotices();
  // ---- the showroom ----
  void Showroom();
  void VehicleScreen();
  // ---- the level screen ----
  void LevelScreen();
  void LevelGrid(int mode, Transform& panel);
  // ---- where everything sits on screen ----
  void Layout();

  Scene& scene_;
  GameAssets& assets_;
  const MenuCatalogue& data_;
  GameObject* canvas_ = nullptr;
  MainMenuScript* menu_ = nullptr;
  VehicleDatabase* database_ = nullptr;
  ModeSelection* modes_ = nullptr;
};

}  // namespace kerbside
