// The main menu's showroom: the turntable with every vehicle of data/vehicles.json (one
// shown at a time, in its stored garage look), the orbiting camera, and the vehicle screen
// with the name, price, cash, buy, garage and drive buttons and the message panel.

#include "content/ContentData.h"
#include "content/SceneKit.h"
#include "content/VehicleLook.h"
#include "content/menu/MenuSceneBuilder.h"
#include "content/menu/Turntable.h"
#include "menus/MainMenuScript.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleDatabase.h"

namespace kerbside {

// ---- the showroom ----
void MenuSceneBuilder::Showroom() {
  GameObject& main = kit::Empty(scene_, "Main Camera", nullptr, {{0.0f, 2.2f, -8.0f}, 0.0f});
  main.SetTag("MainCamera");
  main.AddComponent<Camera>();
  main.AddComponent<CameraBrain>();

  GameObject& room = scene_.CreateObject("Showroom");
  kit::Solid(scene_, "Floor", &room.transform(), {{0.0f, -0.05f, 0.0f}, 0.0f}, {30.0f, 0.05f, 30.0f},
             {0.85f, 0.85f, 0.88f, 1.0f}, false);
  GameObject& table = kit::Empty(scene_, "Turntable", &room.transform());
  kit::Paint(table, {7.0f, 0.05f, 7.0f}, {0.25f, 0.25f, 0.3f, 1.0f});
  // The vehicles are made as children of the table, so turning the table turns them too. At the
  // default 18 degrees per second a full turn takes 20 seconds.
  table.AddComponent<Turntable>();

  GameObject& db = scene_.CreateObject("VehicleDatabase");
  database_ = &db.AddComponent<VehicleDatabase>();
  // Every vehicle's model is built now, whether shown or not, and the database lists them in
  // catalogue order.
  for (const VehicleEntry& entry : ContentData::Vehicles()) {
    GameObject& model = VehicleLook::Model(scene_, entry, &table.transform());
    // Shown by the entry's own index, whereas the camera and the name on the vehicle screen start
    // from the first entry in the list. The three agree as long as index 0 comes first in the
    // catalogue.
    model.SetActive(entry.index == 0);
    database_->allVehicles.push_back({entry.name, entry.price, Ref<GameObject>(model)});
  }
  // The camera circles the vehicle on show from a little above.
  GameObject& cam = kit::Empty(scene_, "ShowroomCamera", nullptr, {{4.5f, 2.2f, -7.0f}, 0.0f});
  auto& virt = cam.AddComponent<VirtualCamera>();
  virt.priority = 10;
  // With no vehicles, or no model for the first, the camera is left without a target instead of
  // reading past the list.
  if (!database_->allVehicles.empty() && database_->allVehicles[0].VehicleObject) {
    virt.lookAt = Ref<Transform>(database_->allVehicles[0].VehicleObject->transform());
  }
  // The database holds the camera along with the vehicles, and the menu reaches both through it.
  database_->virtCam = Ref<VirtualCamera>(virt);
  menu_->database = Ref<VehicleDatabase>(*database_);
}

// Builds the vehicle screen and hands the menu script the texts, buttons and panels it needs to
// reach later. Price and cash start blank; only the name has a starting value.
void MenuSceneBuilder::VehicleScreen() {
  GameObject& screen = kit::Panel(scene_, "VehicleScreen", canvas_->transform(), false);
  Transform& s = screen.transform();
  kit::Label(scene_, "Title", s, "Choose your vehicle");
  const auto& vehicles = ContentData::Vehicles();
  // An empty catalogue gives a blank name; otherwise it is the first vehicle's, the one the camera
  // is aimed at.
  menu_->vehicleNameText = Ref<Text>(kit::Label(scene_, "VehicleName", s, vehicles.empty() ? "" : vehicles[0].name));
  GameObject& price = scene_.CreateObject("Price", &s);
  kit::Label(scene_, "Label", price.transform(), "Price");
  menu_->vehiclePricePlaceHolder = Ref<Text>(kit::Label(scene_, "Amount", price.transform(), ""));
  menu_->cashPlaceHolder = Ref<Text>(CashReadout(s));
  // The number alone tells carSelectionOptions which button was clicked: 0 is Back, 1 Drive, 2
  // Previous, 3 Next and 4 Garage. Changing one here means changing it in the menu script too.
  Call("Previous", s, "<", "carSelectionOptions", {2});
  Call("Next", s, ">", "carSelectionOptions", {3});
  Button& buy = kit::ButtonTo(scene_, "Buy", s, "Buy", *menu_, "buyVehicle");
  // Layout gives Buy and Garage the same place and size, so the menu keeps a reference to each and
  // only one should be visible at a time.
  menu_->buyButton = Ref<GameObject>(buy.gameObject());
  Button& garage = Call("Garage", s, "Garage", "carSelectionOptions", {4});
  // This readout sits inside the garage button, at "Garage/Cash", apart from the screen's own at
  // "Cash".
  menu_->cashPlaceGarageHolder = Ref<Text>(CashReadout(garage.transform()));
  menu_->modifyButton = Ref<GameObject>(garage.gameObject());
  Call("Drive", s, "Drive", "carSelectionOptions", {1});
  Call("Back", s, "Back", "carSelectionOptions", {0});
  GameObject& message = kit::Panel(scene_, "Message", s, false);
  kit::Label(scene_, "Text", message.transform(), "");
  Call("Close", message.transform(), "OK", "disappearMessage");
  // Despite its name the field holds the whole panel; the words go in its child named "Text".
  menu_->displayMessageText = Ref<GameObject>(message);
  menu_->vehicleSelectionCanvas = Ref<GameObject>(screen);
}

}  // namespace kerbside
