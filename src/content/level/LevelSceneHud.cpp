// The level scene's HUD: the pause, level-clear, game-over and loading dialogs,
// the vehicle buttons, the driving controls and the settings panel.

#include "content/ContentScenes.h"
#include "content/EventRaiser.h"
#include "content/GameAssets.h"
#include "content/PanelToggle.h"
#include "content/PlayerGearShifter.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicles/DashboardGearControl.h"
#include "platform/vehicles/DashboardGearReadout.h"
#include "platform/vehicles/VehiclePedalInput.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/EngineButton.h"
#include "vehicle/GearButton.h"
#include "vehicle/GearboxController.h"
#include "vehicle/ToggleControls.h"

namespace kerbside {

// ---- the HUD and the dialogs ----
Button& LevelSceneBuilder::Call(const std::string& name, Transform& parent, const std::string& label,
                                const std::string& op, std::vector<BoundValue> args) {
  // Binds to the controller by the method's name, so a method renamed there must be renamed in the
  // calls here too. The controller has to exist before the first call. Buttons that act on another
  // object use kit::ButtonTo directly.
  return kit::ButtonTo(scene_, name, parent, label, *controller_, op, std::move(args));
}

// Builds the widgets and hands the controller references to those it works with. Controls and
// Settings add the rest. Positions come later from Layout, which finds widgets by the names given
// here, so a rename has to be made there as well.
void LevelSceneBuilder::Hud() {
  GameControllerScript& gc = *controller_;
  GameObject& hud = kit::Canvas(scene_, "HUD", 1);
  Transform& h = hud.transform();
  // Kept for the later steps: Hazards, Countdown and Layout all dereference it, so they must run
  // after this one.
  hud_ = &hud;

  Call("PauseButton", h, "Pause", "pauseGame");
  // The skip offer stands on the HUD while the level plays: a watched video clears the
  // level, which a level that has already failed no longer can.
  Call("SkipLevel", h, "Skip level", "CallSkipLevelAd");
  GameObject& pause = kit::Panel(scene_, "PauseDialog", h, false);
  // The argument tells the controller which button was tapped. In all three dialogs 0 is Home and
  // 1 is Restart; 2 is Resume here and Next after a clear, and the game-over dialog has no 2.
  Call("Home", pause.transform(), "Home", "pauseElements", {0});
  Call("Restart", pause.transform(), "Restart", "pauseElements", {1});
  Call("Resume", pause.transform(), "Resume", "pauseElements", {2});
  gc.pauseDialogue = Ref<GameObject>(pause);

  GameObject& clear = kit::Panel(scene_, "LevelClearDialog", h, false);
  kit::Label(scene_, "Title", clear.transform(), "Level Complete");
  // Starts empty; the controller holds the reference through which the amount is filled in.
  gc.levelClearScore = Ref<Text>(kit::Label(scene_, "Cash", clear.transform(), ""));
  Call("Home", clear.transform(), "Home", "levelClearMenu", {0});
  Call("Restart", clear.transform(), "Restart", "levelClearMenu", {1});
  Call("Next", clear.transform(), "Next", "levelClearMenu", {2});
  // The controller gets this button's own object besides the dialog's, so it can be handled apart
  // from Home, Restart and Next, which are bound by their calls alone.
  gc.doubleRewardButton =
      Ref<GameObject>(Call("DoubleReward", clear.transform(), "Double reward", "DoubleReward").gameObject());
  gc.levelClearDialogue = Ref<GameObject>(clear);

  GameObject& over = kit::Panel(scene_, "GameOverDialog", h, false);
  kit::Label(scene_, "Title", over.transform(), "Level Failed");
  Call("Home", over.transform(), "Home", "gameOverMenu", {0});
  Call("Restart", over.transform(), "Restart", "gameOverMenu", {1});
  gc.gameOverDialogue = Ref<GameObject>(over);

  // Starts shown, unlike the dialogs, because it has to cover the scene from the first frame.
  GameObject& loading = kit::Panel(scene_, "LoadingScreen", h, true);
  kit::Label(scene_, "Hint", loading.transform(), "Loading...");
  gc.loadingScreen = Ref<GameObject>(loading);

  gc.levelNumber = Ref<Text>(kit::Label(scene_, "LevelNumber", h, ""));
  // Also starts shown; its one button calls BannerOff on the controller.
  GameObject& banner = kit::Panel(scene_, "WatchVideo", h, true);
  Call("Close", banner.transform(), "X", "BannerOff");
  gc.watchvideo = Ref<GameObject>(banner);
  GameObject& noNet = kit::Panel(scene_, "NoInternet", h, false);
  kit::Label(scene_, "Message", noNet.transform(), "No internet connection");
  gc.NoInternetCanvas = Ref<GameObject>(noNet);
  GameObject& reverse = kit::Panel(scene_, "ReverseHint", h, false);
  kit::Label(scene_, "Message", reverse.transform(), "Reverse into the spot");
  gc.reverseIndication = Ref<GameObject>(reverse);
  gc.minimap = Ref<GameObject>(kit::Panel(scene_, "Minimap", h, true));
  GameObject& bar = kit::Panel(scene_, "ParkingBar", h, false);
  Image& fill = kit::Icon(scene_, "Fill", bar.transform(), "bar_fill");
  // Emptied before the controller receives it, so the bar shows no progress when it first appears.
  // The controller gets the holder and the fill separately, one to show and one to fill.
  fill.SetFillAmount(0.0f);
  gc.parkingBar = Ref<GameObject>(bar);
  gc.parkingBarFill = Ref<Image>(fill);

  // These lamps start hidden and are separate objects from the buttons made below, which is why
  // their names end in Icon: Layout places lamp and button independently.
  gc.leftIndImage = Ref<GameObject>(kit::Icon(scene_, "LeftIndicatorIcon", h, "ind_left", false).gameObject());
  gc.rightIndImage = Ref<GameObject>(kit::Icon(scene_, "RightIndicatorIcon", h, "ind_right", false).gameObject());
  gc.doubleIndImage = Ref<GameObject>(kit::Icon(scene_, "HazardIcon", h, "ind_hazard", false).gameObject());
  gc.fullLightImage = Ref<GameObject>(kit::Icon(scene_, "HeadlightsIcon", h, "headlights", false).gameObject());
  // Each on and off pair shares one spot in Layout, so one of the two has to be hidden. Both start
  // as on; the switch buttons below call the controller, which holds all four icons.
  gc.soundOn = Ref<GameObject>(kit::Icon(scene_, "SoundOn", h, "sound_on").gameObject());
  gc.soundOff = Ref<GameObject>(kit::Icon(scene_, "SoundOff", h, "sound_off", false).gameObject());
  gc.musicOn = Ref<GameObject>(kit::Icon(scene_, "MusicOn", h, "music_on").gameObject());
  gc.musicOff = Ref<GameObject>(kit::Icon(scene_, "MusicOff", h, "music_off", false).gameObject());
  Call("SoundSwitch", h, "Sound", "switchSoundStatus");
  Call("MusicSwitch", h, "Music", "switchMusicStatus");

  // Vehicle buttons forwarded to the vehicle's lights and sounds.
  Call("LeftIndicator", h, "<", "leftInd");
  Call("RightIndicator", h, ">", "rightInd");
  Call("Hazard", h, "Hazard", "doubleInd");
  Call("Headlights", h, "Lights", "frontLights");
  // The number tells playSound which sound is meant: 3 for the horn, 2 for the wiper and 4 for the
  // radio. It does not follow the order of the buttons.
  Call("Horn", h, "Horn", "playSound", {3});
  Call("Wiper", h, "Wiper", "playSound", {2});
  Call("Radio", h, "Radio", "playSound", {4});

  Controls(h);
  // Comes after the pause dialog is made, because the settings button is added to that dialog.
  Settings(h, pause.transform());
}

// The driving controls: pedals, steering, the engine, the gear toggle and the
// gear stick.
void LevelSceneBuilder::Controls(Transform& h) {
  // One raiser serves all five driving controls. It raises the channel that the engine button
  // listens to below, so the pedals need no reference to the engine button.
  auto& raiser = scene_.CreateObject("ControlWatch", &h).AddComponent<EventRaiser>();
  raiser.channel = assets_.onControlButtonPressed;
  auto pedal = [&](const std::string& name, VehiclePedalInput::Control control) -> GameObject& {
    GameObject& go = scene_.CreateObject(name, &h);
    // Bound to the press rather than the click, so the event goes out as the finger lands and not
    // when a held pedal is let go.
    go.AddComponent<Button>().onPointerDown.AddPersistent(raiser, "Raise");
    go.AddComponent<VehiclePedalInput>().control = control;
    return go;
  };
  pedal("Throttle", VehiclePedalInput::Control::Throttle);
  // Kept, unlike the other pedals, because it takes a BrakeButton as well as the plain pedal
  // input.
  GameObject& brake = pedal("Brake", VehiclePedalInput::Control::Brake);
  auto& brakeButton = brake.AddComponent<BrakeButton>();
  brakeButton.multiplier = 6.0f;
  // Press and release are bound as a pair: without the second binding, a braking action begun by
  // StartBrake would get no EndBrake when the finger lifts.
  auto& brakeHold = brake.AddComponent<EventTrigger>();
  brakeHold.onPointerDown.AddPersistent(brakeButton, "StartBrake");
  brakeHold.onPointerUp.AddPersistent(brakeButton, "EndBrake");
  pedal("SteerLeft", VehiclePedalInput::Control::SteerLeft);
  pedal("SteerRight", VehiclePedalInput::Control::SteerRight);
  pedal("Handbrake", VehiclePedalInput::Control::Handbrake);

  GameObject& engine = scene_.CreateObject("EngineButton", &h);
  auto& engineButton = engine.AddComponent<EngineButton>();
  engineButton.listener.Event = assets_.onControlButtonPressed;
  // Pressing a pedal before the engine starts it, as a driver would expect.
  engineButton.toDoIfOtherButtonPressed.AddPersistent(*controller_, "toggleEngine");
  // A tap goes both to the EngineButton and to the controller. This button does not raise the
  // control channel, so its own tap is not mistaken for a pedal press.
  auto& engineClick = engine.AddComponent<Button>();
  engineClick.onClick.AddPersistent(engineButton, "GetPressed");
  engineClick.onClick.AddPersistent(*controller_, "toggleEngine");

  GameObject& dashboard = scene_.CreateObject("Dashboard", &h);
  // Made before the gear toggle, which needs a reference to it.
  auto& gearControl = dashboard.AddComponent<DashboardGearControl>();
  GameObject& toggle = scene_.CreateObject("GearToggle", &h);
  auto& gearButton = toggle.AddComponent<GearButton>();
  gearButton.listener.Event = assets_.onCarInstantiated;
  // The slider is a child of the toggle, but the click is bound on the toggle itself, which passes
  // it to GearButton.
  gearButton.scrollbar =
      Ref<Scrollbar>(scene_.CreateObject("GearSlider", &toggle.transform()).AddComponent<Scrollbar>());
  gearButton.button = Ref<DashboardGearControl>(gearControl);
  toggle.AddComponent<Button>().onClick.AddPersistent(gearButton, "ClickButton");

  GameObject& stick = scene_.CreateObject("GearStick", &h);
  auto& gearbox = stick.AddComponent<GearboxController>();
  gearbox.animatorController = Ref<Animator>(stick.AddComponent<Animator>());
  Text& gearLabel = kit::Label(scene_, "GearLabel", stick.transform(), "N");
  // The same label goes to two components: the readout on the label itself and the gearbox
  // controller. A change to how the text is written has to consider both.
  gearLabel.gameObject().AddComponent<DashboardGearReadout>().label = Ref<Text>(gearLabel);
  gearbox.gearLabel = Ref<Text>(gearLabel);
  // The shift buttons sit under a CanvasGroup of their own, so the gearbox can fade or disable
  // them together while the stick and its label stay as they are.
  GameObject& manual = scene_.CreateObject("ManualGears", &stick.transform());
  gearbox.canvasGroup = Ref<CanvasGroup>(manual.AddComponent<CanvasGroup>());
  auto& shifter = manual.AddComponent<PlayerGearShifter>();
  // Shifting goes to the PlayerGearShifter beside the buttons and not through the game controller,
  // hence kit::ButtonTo in place of Call.
  kit::ButtonTo(scene_, "GearUp", manual.transform(), "+", shifter, "ShiftUp");
  kit::ButtonTo(scene_, "GearDown", manual.transform(), "-", shifter, "ShiftDown");
}

// The settings panel, reached from the pause dialog: steering input and gearbox
// mode.
void LevelSceneBuilder::Settings(Transform& h, Transform& pause) {
  // A child of the HUD and not of the pause dialog, so its visibility does not depend on the
  // dialog's. It starts hidden.
  GameObject& panel = kit::Panel(scene_, "SettingsPanel", h, false);
  Transform& p = panel.transform();
  auto& toggles = panel.AddComponent<ToggleControls>();
  // The name serves as both the object's name and the label the player reads, so changing one
  // changes the other. The operation is the ToggleControls method called when the value changes.
  auto toggle = [&](const std::string& name, const std::string& op) -> Toggle& {
    GameObject& go = scene_.CreateObject(name, &p);
    Toggle& t = go.AddComponent<Toggle>();
    t.onValueChanged.AddPersistent(toggles, op);
    kit::Label(scene_, "Label", go.transform(), name);
    return t;
  };
  toggles.SteerToggle = Ref<Toggle>(toggle("SteeringWheel", "SteeringControls"));
  toggles.TiltToggle = Ref<Toggle>(toggle("Tilt", "TiltControls"));
  toggles.ButtonToggle = Ref<Toggle>(toggle("Buttons", "ButtonControls"));
  // Starts with the same sprite name that is given as semiSprite below, while the text beside it
  // starts empty.
  toggles.gearboxImage = Ref<Image>(kit::Icon(scene_, "GearboxIcon", p, "gear_semi"));
  toggles.gearText = Ref<Text>(kit::Label(scene_, "GearboxText", p, ""));
  toggles.manualSprite = "gear_manual";
  toggles.semiSprite = "gear_semi";
  toggles.AutoSprite = "gear_auto";
  kit::ButtonTo(scene_, "GearboxButton", p, "Gearbox", toggles, "GearChange");
  // One PanelToggle on the pause dialog serves both directions: Settings shows the panel and Back
  // hides it. Neither button touches the pause dialog, so it is still there when the panel closes.
  auto& opener = pause.gameObject().AddComponent<PanelToggle>();
  opener.panel = Ref<GameObject>(panel);
  kit::ButtonTo(scene_, "Settings", pause, "Settings", opener, "Show");
  kit::ButtonTo(scene_, "Back", p, "Back", opener, "Hide");
}

}  // namespace kerbside
