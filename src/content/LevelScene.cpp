// The level scene (build index 2): every level of the parking, career and free-roam modes
// and the online match, the gameplay controller with its dialogs and HUD, the destination
// triggers, water, the parking HUD and camera, and the ground they stand on.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/ContentScenes.h"
#include "content/EventRaiser.h"
#include "content/GameAssets.h"
#include "content/PanelToggle.h"
#include "content/PlaceAtMarker.h"
#include "content/PlayerGearShifter.h"
#include "content/SceneKit.h"
#include "content/VehicleTemplates.h"
#include "core/GameControllerScript.h"
#include "core/InstantiationPoint.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "core/OnPlayerTriggerEvent.h"
#include "core/OnTriggerEvent.h"
#include "multiplayer/TolvNetwork.h"
#include "objectives/Checkpoint.h"
#include "objectives/CloseInTime.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingCameraSystem.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/PlayParkAnimation.h"
#include "objectives/StopPlayer.h"
#include "objectives/TutorialMaker.h"
#include "objectives/waterCollision.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/DashboardGearControl.h"
#include "platform/vehicles/DashboardGearReadout.h"
#include "platform/vehicles/VehiclePedalInput.h"
#include "vehicle/BrakeButton.h"
#include "vehicle/CameraOcclude.h"
#include "vehicle/EngineButton.h"
#include "vehicle/GearButton.h"
#include "vehicle/GearboxController.h"
#include "vehicle/ModificationCameraPreview.h"
#include "vehicle/OccludeWhenPointed.h"
#include "vehicle/ToggleControls.h"

namespace kerbside {
namespace {

constexpr Color kCone{1.0f, 0.45f, 0.05f, 1.0f};
constexpr Color kBarrier{0.85f, 0.1f, 0.1f, 1.0f};
constexpr Color kParkedCar{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Color kKerb{0.7f, 0.7f, 0.7f, 1.0f};
constexpr Color kBayLine{1.0f, 1.0f, 1.0f, 1.0f};

// Builds the level scene in steps that hand each other the objects they wire together.
class LevelSceneBuilder {
 public:
  // Takes the shared assets by reference, so the event channels wired into this scene are the same
  // ones other scenes get from GameAssets::Get.
  explicit LevelSceneBuilder(Scene& scene) : scene_(scene), assets_(GameAssets::Get()) {}

  // The order matters because each step reads pointers that earlier ones set. Hud binds its
  // buttons to the controller from Managers, ParkingMode needs the ground, the main camera and the
  // HUD's minimap, Destinations needs the parking manager and its camera, and Levels needs the
  // plain destination. Wire comes last, when every object it links exists. A step moved too early
  // would dereference a null pointer or copy an empty reference.
  void Build() {
    World();
    Managers();
    Cameras();
    Hud();
    ParkingMode();
    Destinations();
    Water();
    Levels();
    Wire();
  }

 private:
  // ---- ground and scenery ----
  void World() {
    GameObject& ground = scene_.CreateObject("Ground");
    ground_ = &ground;
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height at which
    // the buildings and the lot are placed.
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({1000.0f, 1.0f, 1000.0f});
    kit::Paint(ground, {1000.0f, 1.0f, 1000.0f}, {0.32f, 0.42f, 0.3f, 1.0f});
    // The parking lot's tarmac and a few buildings around the open ground.
    lot_ = &kit::Solid(scene_, "ParkingLot", nullptr, {{-300.0f, 0.0f, -120.0f}, 0.0f}, {300.0f, 0.02f, 480.0f},
                       {0.22f, 0.22f, 0.24f, 1.0f}, false);
    // Each row gives the position on the ground first and then the size, with the height between
    // width and depth. The first building stands at x -470, z 250 and is 40 wide, 18 high and 30
    // deep.
    const struct {
      float x, z, w, h, d;
    } buildings[] = {{-470, 250, 40, 18, 30}, {-470, -450, 30, 12, 40}, {350, -450, 50, 25, 40},
                     {-150, 300, 35, 30, 35}, {250, 300, 45, 15, 30},  {-250, 380, 60, 10, 20}};
    int n = 0;
    for (const auto& b : buildings) {
      // The counter is raised before it is used, so the names run from Building1 to Building6.
      GameObject& building = kit::Solid(scene_, fmt::format("Building{0}", ++n), nullptr, {{b.x, 0.0f, b.z}, 0.0f},
                                        {b.w, b.h, b.d}, {0.75f, 0.72f, 0.66f, 1.0f});
      // Turns see-through while the camera is inside it.
      building.transform().GetChild(0).gameObject().AddComponent<OccludeWhenPointed>();
    }
  }

  // ---- the controllers ----
  void Managers() {
    // Made first because the music and the instruction voice are parented to it, and because the
    // HUD's buttons are bound to its controller.
    GameObject& gm = scene_.CreateObject("GameManager");
    controller_ = &gm.AddComponent<GameControllerScript>();
    GameObject& music = scene_.CreateObject("Music", &gm.transform());
    auto& bg = music.AddComponent<AudioSource>();
    bg.clip = AudioClip::Load("Audio/Music/level");
    bg.loop = true;
    controller_->bgMusic = Ref<AudioSource>(bg);
    controller_->winningSound = AudioClip::Load("Audio/Music/winning");
    GameObject& voice = scene_.CreateObject("Instructions", &gm.transform());
    // Unlike the music source, this one is given no clip here; the controller only receives the
    // source.
    controller_->instructions = Ref<AudioSource>(voice.AddComponent<AudioSource>());

    // These four stand on objects of their own and are kept as plain pointers. Their links to each
    // other wait for Wire, since they also need destinations, water and cameras that do not exist
    // yet.
    levelController_ = &scene_.CreateObject("LevelController").AddComponent<LevelController>();
    levelManager_ = &scene_.CreateObject("LevelManager").AddComponent<LevelManager>();
    stopPlayer_ = &scene_.CreateObject("StopPlayer").AddComponent<StopPlayer>();
    network_ = &scene_.CreateObject("Network").AddComponent<TolvNetwork>();
  }

  void Cameras() {
    GameObject& main = scene_.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    // Kept for the parking manager, which needs the real camera and not one of the virtual ones
    // made below.
    mainCamera_ = &main.AddComponent<Camera>();
    main.AddComponent<CameraBrain>();
    main.AddComponent<AudioListener>();

    // The chase camera is a virtual camera the brain shows; it comes on with the vehicle.
    cameraObj_ = &scene_.CreateObject("ChaseCamera");
    cameraObj_->AddComponent<ChaseCamera>();
    // The highest priority among the virtual cameras built here: the two intro cameras get 5 and
    // the completion view of the plain destination gets 0.
    cameraObj_->AddComponent<VirtualCamera>().priority = 10;
    // Scenery the camera enters turns see-through (when the camera does not dodge it itself).
    auto& eye = cameraObj_->AddComponent<SphereCollider>();
    eye.SetRadius(0.5f);
    // As a trigger the sphere notices the scenery it overlaps without pushing against it.
    eye.SetTrigger(true);
    cameraObj_->AddComponent<CameraOcclude>();
    // Switched off only after its components are in place. Wire passes this object to the
    // controller as cameraObj, which gives the controller the means to switch it on.
    cameraObj_->SetActive(false);

    instCamera_ = &kit::Empty(scene_, "IntroStartCamera").AddComponent<VirtualCamera>();
    instCamera_->priority = 5;
    destCamera_ = &kit::Empty(scene_, "IntroDestinationCamera").AddComponent<VirtualCamera>();
    destCamera_->priority = 5;
    // One preview is shared by the hard-parking bay and the precision bay, so it is made here,
    // before either of them.
    preview_ = &scene_.CreateObject("CameraPreview").AddComponent<ModificationCameraPreview>();
  }

  // ---- the HUD and the dialogs ----
  Button& Call(const std::string& name, Transform& parent, const std::string& label, const std::string& op,
               std::vector<BoundValue> args = {}) {
    // The operation is bound by its name, so the string must match one that the controller
    // exposes. The button is returned for callers that need to keep it, as the double reward does.
    return kit::ButtonTo(scene_, name, parent, label, *controller_, op, std::move(args));
  }

  void Hud() {
    GameControllerScript& gc = *controller_;
    GameObject& hud = kit::Canvas(scene_, "HUD", 1);
    Transform& h = hud.transform();
    hud_ = &hud;

    Call("PauseButton", h, "Pause", "pauseGame");
    GameObject& pause = kit::Panel(scene_, "PauseDialog", h, false);
    // The three buttons share one handler and differ only in the number they send. Here 2 means
    // resume, while in the level-clear dialog 2 means next, so the codes belong to their handler
    // and cannot be swapped between dialogs.
    Call("Home", pause.transform(), "Home", "pauseElements", {0});
    Call("Restart", pause.transform(), "Restart", "pauseElements", {1});
    Call("Resume", pause.transform(), "Resume", "pauseElements", {2});
    gc.pauseDialogue = Ref<GameObject>(pause);

    GameObject& clear = kit::Panel(scene_, "LevelClearDialog", h, false);
    kit::Label(scene_, "Title", clear.transform(), "Level Complete");
    // Starts empty; the controller keeps the reference and can write the amount when the dialog is
    // shown.
    gc.levelClearScore = Ref<Text>(kit::Label(scene_, "Cash", clear.transform(), ""));
    Call("Home", clear.transform(), "Home", "levelClearMenu", {0});
    Call("Restart", clear.transform(), "Restart", "levelClearMenu", {1});
    Call("Next", clear.transform(), "Next", "levelClearMenu", {2});
    // The controller gets the button's whole object and not just its Button component, so
    // switching it off hides the label as well.
    gc.doubleRewardButton = Ref<GameObject>(Call("DoubleReward", clear.transform(), "Double reward", "DoubleReward").gameObject());
    gc.levelClearDialogue = Ref<GameObject>(clear);

    GameObject& over = kit::Panel(scene_, "GameOverDialog", h, false);
    kit::Label(scene_, "Title", over.transform(), "Level Failed");
    Call("Home", over.transform(), "Home", "gameOverMenu", {0});
    Call("Restart", over.transform(), "Restart", "gameOverMenu", {1});
    // Skipping has a handler of its own, so gameOverMenu is sent only 0 and 1 from here.
    Call("SkipLevel", over.transform(), "Skip level", "CallSkipLevelAd");
    gc.gameOverDialogue = Ref<GameObject>(over);

    GameObject& loading = kit::Panel(scene_, "LoadingScreen", h, true);
    kit::Label(scene_, "Hint", loading.transform(), "Loading...");
    gc.loadingScreen = Ref<GameObject>(loading);

    gc.levelNumber = Ref<Text>(kit::Label(scene_, "LevelNumber", h, ""));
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
    // The controller holds both the bar and its fill: the bar's object to show or hide the whole,
    // and the image to set how full it looks. A zero fill makes the bar start empty.
    fill.SetFillAmount(0.0f);
    gc.parkingBar = Ref<GameObject>(bar);
    gc.parkingBarFill = Ref<Image>(fill);

    // These icons only display state. The buttons that ask for a change are made further down and
    // call the controller, which holds the icons and so can keep them in step with the vehicle.
    gc.leftIndImage = Ref<GameObject>(kit::Icon(scene_, "LeftIndicatorIcon", h, "ind_left", false).gameObject());
    gc.rightIndImage = Ref<GameObject>(kit::Icon(scene_, "RightIndicatorIcon", h, "ind_right", false).gameObject());
    gc.doubleIndImage = Ref<GameObject>(kit::Icon(scene_, "HazardIcon", h, "ind_hazard", false).gameObject());
    gc.fullLightImage = Ref<GameObject>(kit::Icon(scene_, "HeadlightsIcon", h, "headlights", false).gameObject());
    // Sound and music each have an icon for on and one for off. The off icons are created with
    // false, so the HUD opens showing both as on, and a switch has to change both icons of a pair.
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
    // The number picks the sound, and it does not follow the order of the buttons: the horn sends
    // 3, the wiper 2 and the radio 4.
    Call("Horn", h, "Horn", "playSound", {3});
    Call("Wiper", h, "Wiper", "playSound", {2});
    Call("Radio", h, "Radio", "playSound", {4});

    Controls(h);
    // The pause panel is passed along because the button that opens the settings is placed in it.
    Settings(h, pause.transform());
  }

  // The driving controls: pedals, steering, the engine, the gear toggle and the gear stick.
  void Controls(Transform& h) {
    // One raiser serves all five pedals. A press goes from the pedal to Raise, then over the
    // onControlButtonPressed channel to the engine button made below, which listens on the same
    // channel. Without the channel set, Raise does nothing and that chain is silently broken.
    auto& raiser = scene_.CreateObject("ControlWatch", &h).AddComponent<EventRaiser>();
    raiser.channel = assets_.onControlButtonPressed;
    auto pedal = [&](const std::string& name, VehiclePedalInput::Control control) -> GameObject& {
      GameObject& go = scene_.CreateObject(name, &h);
      // Hooked to the press and not to the click, so the event goes out as soon as the finger
      // lands and not when it lifts.
      go.AddComponent<Button>().onPointerDown.AddPersistent(raiser, "Raise");
      go.AddComponent<VehiclePedalInput>().control = control;
      return go;
    };
    pedal("Throttle", VehiclePedalInput::Control::Throttle);
    GameObject& brake = pedal("Brake", VehiclePedalInput::Control::Brake);
    // Brake is the one pedal with a second component. BrakeButton is told of the press and of the
    // release through separate hooks, and both are needed: without the release hook nothing here
    // would tell it that braking has ended.
    auto& brakeButton = brake.AddComponent<BrakeButton>();
    brakeButton.multiplier = 6.0f;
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
    auto& engineClick = engine.AddComponent<Button>();
    // A click reaches two targets, the button's own GetPressed and the controller's toggleEngine.
    // The latter is the same operation the pedal route above uses, so both ways of starting end in
    // the same controller call.
    engineClick.onClick.AddPersistent(engineButton, "GetPressed");
    engineClick.onClick.AddPersistent(*controller_, "toggleEngine");

    GameObject& dashboard = scene_.CreateObject("Dashboard", &h);
    // Made before the gear toggle, which keeps a reference to this control.
    auto& gearControl = dashboard.AddComponent<DashboardGearControl>();
    GameObject& toggle = scene_.CreateObject("GearToggle", &h);
    auto& gearButton = toggle.AddComponent<GearButton>();
    // Listens on the channel that Wire also gives the controller as onCarInstantiated, so the
    // toggle can hear of the vehicle without knowing who created it.
    gearButton.listener.Event = assets_.onCarInstantiated;
    gearButton.scrollbar = Ref<Scrollbar>(scene_.CreateObject("GearSlider", &toggle.transform()).AddComponent<Scrollbar>());
    gearButton.button = Ref<DashboardGearControl>(gearControl);
    toggle.AddComponent<Button>().onClick.AddPersistent(gearButton, "ClickButton");

    GameObject& stick = scene_.CreateObject("GearStick", &h);
    auto& gearbox = stick.AddComponent<GearboxController>();
    gearbox.animatorController = Ref<Animator>(stick.AddComponent<Animator>());
    Text& gearLabel = kit::Label(scene_, "GearLabel", stick.transform(), "N");
    // The readout sits on the label's own object, and the gearbox is given the same text below.
    // Both therefore refer to one label, which shows N until something changes it.
    gearLabel.gameObject().AddComponent<DashboardGearReadout>().label = Ref<Text>(gearLabel);
    gearbox.gearLabel = Ref<Text>(gearLabel);
    GameObject& manual = scene_.CreateObject("ManualGears", &stick.transform());
    // The group covers the children of ManualGears, which are the up and down buttons, so both can
    // be faded or blocked together. The gear label hangs from the stick itself and stays outside
    // the group.
    gearbox.canvasGroup = Ref<CanvasGroup>(manual.AddComponent<CanvasGroup>());
    auto& shifter = manual.AddComponent<PlayerGearShifter>();
    kit::ButtonTo(scene_, "GearUp", manual.transform(), "+", shifter, "ShiftUp");
    kit::ButtonTo(scene_, "GearDown", manual.transform(), "-", shifter, "ShiftDown");
  }

  // The settings panel, reached from the pause dialog: steering input and gearbox mode.
  void Settings(Transform& h, Transform& pause) {
    // A child of the HUD and not of the pause dialog, so hiding that dialog does not by itself
    // hide this panel.
    GameObject& panel = kit::Panel(scene_, "SettingsPanel", h, false);
    Transform& p = panel.transform();
    auto& toggles = panel.AddComponent<ToggleControls>();
    // Makes a toggle that reports its changes to the shared ToggleControls under the given
    // operation name. The object's name doubles as the visible label, so renaming one changes the
    // other.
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
    toggles.gearboxImage = Ref<Image>(kit::Icon(scene_, "GearboxIcon", p, "gear_semi"));
    toggles.gearText = Ref<Text>(kit::Label(scene_, "GearboxText", p, ""));
    // The three sprite names belong to the three gearbox modes. The icon above was created with
    // gear_semi, the same name as semiSprite, so the two should be changed together.
    toggles.manualSprite = "gear_manual";
    toggles.semiSprite = "gear_semi";
    toggles.AutoSprite = "gear_auto";
    kit::ButtonTo(scene_, "GearboxButton", p, "Gearbox", toggles, "GearChange");
    // The toggle lives on the pause dialog but controls the settings panel. Both the Settings
    // button there and the Back button inside the panel call this one component, with Show and
    // Hide.
    auto& opener = pause.gameObject().AddComponent<PanelToggle>();
    opener.panel = Ref<GameObject>(panel);
    kit::ButtonTo(scene_, "Settings", pause, "Settings", opener, "Show");
    kit::ButtonTo(scene_, "Back", p, "Back", opener, "Hide");
  }

  // ---- parking mode: the chances HUD, the precision prompt and the parking camera ----
  void ParkingMode() {
    GameObject& canvasObject = kit::Canvas(scene_, "ParkingHUD", 2);
    Canvas* canvas = canvasObject.GetComponent<Canvas>();
    // Only the Canvas component is turned off, not its object. The objects under it stay active
    // but are not drawn, and the parking manager gets the component so that it can enable the
    // whole HUD at once.
    canvas->SetEnabled(false);
    GameObject& manager = scene_.CreateObject("ParkingLevelManager");
    parking_ = &manager.AddComponent<ParkingLevelManager>();
    parking_->gameController = Ref<GameControllerScript>(*controller_);
    parking_->parkingCanvas = Ref<Canvas>(canvas);
    parking_->chancesText = Ref<Text>(kit::Label(scene_, "Chances", canvasObject.transform(), ""));
    GameObject& precision = kit::Panel(scene_, "PrecisionPrompt", canvasObject.transform(), false);
    kit::Label(scene_, "Message", precision.transform(), "Line up with the bay");
    parking_->precisionParking = Ref<GameObject>(precision);
    auto hitMaterial = std::make_shared<Material>("OnHit");
    hitMaterial->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    parking_->onHitMaterial = hitMaterial;
    // The key is the one RegisterPrefabs uses in the game content. This is the prefab itself; no
    // marker is placed in the scene at this point.
    parking_->collisionObject = Resources::Load("Markers/HitMarker");
    parking_->mainCamera = Ref<Camera>(*mainCamera_);
    parking_->onHitObjectEvent = assets_.onHitObject;
    // Copies the reference as it is now, so Hud must already have set the minimap; otherwise the
    // list would hold an empty reference.
    parking_->toCloseOnParking = {controller_->minimap};
    // Touching the ground or the lot's surface is never a parking hit.
    for (GameObject* surface : {ground_, lot_}) {
      // The search takes in child objects and, through the true argument, inactive ones. The list
      // is added to again in Obstacle for each level obstacle marked to be ignored.
      for (BoxCollider* c : surface->GetComponentsInChildren<BoxCollider>(true)) parking_->toIgnore.emplace_back(*c);
    }

    GameObject& cameraSystem = scene_.CreateObject("ParkingCamera");
    parkingCamera_ = &cameraSystem.AddComponent<ParkingCameraSystem>();
    GameObject& view = scene_.CreateObject("TopView");
    Camera& top = view.AddComponent<Camera>();
    // The top view starts disabled so that it does not draw over the main camera; the parking
    // camera system holds it and can turn it on.
    top.SetEnabled(false);
    parkingCamera_->detectCamera = Ref<Camera>(top);
    parkingCamera_->positionOfCamera = {0.0f, 14.0f, 0.0f};
    parkingCamera_->positionOfCollider = {0.0f, 0.4f, 0.0f};
    // The proximity sensor: a little larger than a car, its floor above the ground.
    GameObject& sensor = kit::Trigger(scene_, "ProximitySensor", nullptr, {}, {3.6f, 1.6f, 7.0f});
    auto& near = sensor.AddComponent<OnTriggerEvent>();
    // The parking camera system is given the event component and not the collider, so the
    // component has to carry the reference to its own box. Against the default vehicle body of 1.8
    // by 4.4, a sensor centred on the car reaches 0.9 beyond each side and 1.3 beyond each end.
    near.thisCollider = Ref<Collider>(sensor.GetComponent<BoxCollider>());
    parkingCamera_->detectionCollider = Ref<OnTriggerEvent>(near);
    parkingCamera_->CanvasEntry = Ref<GameObject>(kit::Panel(scene_, "ParkingView", canvasObject.transform(), false));
    // This link is made last because the camera system is created after the parking manager that
    // uses it.
    parking_->cameraSystem = Ref<ParkingCameraSystem>(*parkingCamera_);
  }

  // ---- the three destination triggers ----
  void Destinations() {
    // The plain destination: a volume to stay in for a second.
    GameObject& plain = kit::Trigger(scene_, "Destination", nullptr, {}, {8.0f, 3.0f, 10.0f});
    auto& destination = plain.AddComponent<FinalDestination>();
    destination.levelManager = Ref<LevelManager>(*levelManager_);
    // Placed with no offset, so the midpoint coincides with the origin of the trigger and moves
    // along with it.
    destination.MidPoint = Ref<Transform>(kit::Empty(scene_, "MidPoint", &plain.transform()).transform());
    destination.fill_value = 1.0f;
    destination.minimumDistance = 0.5f;
    // Being a child, the view keeps its offset when a level moves the destination. At 8 up and 14
    // back it is about 16 away and looks down at roughly 30 degrees.
    GameObject& cam = kit::Empty(scene_, "CompletionView", &plain.transform(), {{0.0f, 8.0f, -14.0f}, 0.0f});
    auto& view = cam.AddComponent<VirtualCamera>();
    view.priority = 0;
    view.lookAt = Ref<Transform>(plain.transform());
    destination.Cam = Ref<VirtualCamera>(view);
    kit::Solid(scene_, "Marker", &plain.transform(), {{0.0f, 0.0f, 0.0f}, 0.0f}, {8.0f, 0.03f, 10.0f},
               {0.2f, 0.8f, 0.2f, 1.0f}, false);
    // Stays closed until a level asks for it: Levels adds this object to the toOpen list of each
    // level that has a plain destination. The component pointer kept below remains usable while
    // the object is inactive.
    plain.SetActive(false);
    plain_ = &destination;

    // The hard-parking bay: touching it is enough.
    GameObject& hard = kit::Trigger(scene_, "ParkingDestination", nullptr, {}, {2.4f, 2.0f, 4.8f});
    auto& parkingDestination = hard.AddComponent<ParkingFinalDestination>();
    parkingDestination.levelManager = Ref<LevelManager>(*levelManager_);
    parkingDestination.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
    parkingDestination.cameraPreview = Ref<ModificationCameraPreview>(*preview_);
    parkingDestination.completeEffect = Ref<GameObject>(kit::Panel(scene_, "CompleteEffect", hard.transform(), false));
    // The lines lie just outside the trigger. Their centres are at 1.3 to each side and they are
    // 0.1 thick, so the inner edges are at 1.25, while the trigger of width 2.4 ends at 1.2.
    BayLines(hard.transform(), 2.6f, 5.0f);
    hard.SetActive(false);
    hard_ = &parkingDestination;

    // The precision bay with its four sensors.
    GameObject& bay = kit::Trigger(scene_, "PrecisionBay", nullptr, {}, {3.4f, 2.0f, 6.4f});
    auto& precision = bay.AddComponent<ParkingPrecisionFinalDestination>();
    precision.levelManager = Ref<LevelManager>(*levelManager_);
    precision.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
    precision.parkingCameraSystem = Ref<ParkingCameraSystem>(*parkingCamera_);
    precision.stopPlayer = Ref<StopPlayer>(*stopPlayer_);
    precision.cameraPreview = Ref<ModificationCameraPreview>(*preview_);
    precision.onDoneParking = assets_.onDoneParking;
    // The angle and the speed of the vehicle count in this bay, the direction it came in does not.
    // The flags are set once for the one precision bay that all levels share.
    precision.useAngleCheck = true;
    precision.useSpeedCheck = true;
    precision.useReverseCheck = false;
    precision.completeEffect = Ref<GameObject>(kit::Panel(scene_, "CompleteEffect", bay.transform(), false));
    int n = 0;
    // The loops number the sensors by side first and then from back to front: Sensor1 is at (-0.5,
    // -1.3), Sensor2 at (-0.5, 1.3), Sensor3 at (0.5, -1.3) and Sensor4 at (0.5, 1.3). With their
    // size of 0.5 they reach 0.75 sideways and 1.55 lengthwise. The default body reaches 0.9 and
    // 2.2, so a straight car can be 0.15 off to the side or 0.65 along the bay and still cover all
    // four.
    for (float x : {-0.5f, 0.5f}) {
      for (float z : {-1.3f, 1.3f}) {
        GameObject& sensor = kit::Trigger(scene_, fmt::format("Sensor{0}", ++n), &bay.transform(),
                                          {{x, 0.3f, z}, 0.0f}, {0.5f, 1.0f, 0.5f});
        precision.allDetectors.emplace_back(sensor.AddComponent<OnPlayerTriggerEvent>());
        GameObject& mark = scene_.CreateObject("Mark", &sensor.transform());
        kit::Paint(mark, {0.5f, 0.02f, 0.5f}, {0.2f, 0.6f, 1.0f, 1.0f});
        // Each sensor and its mark are added in the same pass, so an index means the same sensor
        // in both lists. Adding to one list without the other would break that match.
        precision.allDetectorsMeshes.emplace_back(mark);
      }
    }
    // Here the trigger is the larger one: it is 3.4 by 6.4 around lines set 3.0 apart and 6.0
    // long, so a car meets the trigger before it is fully between the lines.
    BayLines(bay.transform(), 3.0f, 6.0f);
    GameObject& arrow = kit::Solid(scene_, "BayMarker", &bay.transform(), {{0.0f, 3.0f, 0.0f}, 0.0f},
                                   {0.6f, 0.6f, 0.6f}, {0.2f, 0.6f, 1.0f, 1.0f}, false);
    // The clip is registered under PlayParkAnimation's own constant, so the component added next
    // can find it by that name. PingPong runs the clip forwards and then backwards, without a jump
    // at the end.
    arrow.AddComponent<Animation>().AddClip(
        std::make_shared<AnimationClip>(PlayParkAnimation::kClipName, 1.0f, AnimationClip::WrapMode::PingPong));
    arrow.AddComponent<PlayParkAnimation>();
    // Closed like the other two destinations; Wire hands all three to the level controller.
    bay.SetActive(false);
    precision_ = &precision;
  }

  // Draws the two long sides of a bay and leaves the ends open. The width is measured between the
  // centres of the lines, so 3.0 puts them at -1.5 and 1.5.
  void BayLines(Transform& bay, float width, float length) {
    for (float side : {-1.0f, 1.0f}) {
      kit::Solid(scene_, "Line", &bay, {{side * width * 0.5f, 0.0f, 0.0f}, 0.0f}, {0.1f, 0.02f, length}, kBayLine, false);
    }
  }

  // ---- water at the harbour edge ----
  void Water() {
    // The strip is 60 wide around x = 470, so it runs from 440 to 500, where the ground ends, and
    // its length of 1000 matches the full depth of the ground.
    GameObject& harbour = kit::Trigger(scene_, "Harbour", nullptr, {{470.0f, -3.0f, 0.0f}, 0.0f}, {60.0f, 3.5f, 1000.0f});
    waters_.emplace_back(harbour.AddComponent<waterCollision>());
    GameObject& surface = scene_.CreateObject("Surface", &harbour.transform());
    // The visible surface is a separate child with only a look and no collider added here. At 2.9
    // above an origin of -3.0 it lies at y = -0.1, just under ground level.
    surface.transform().SetLocalPosition({0.0f, 2.9f, 0.0f});
    kit::Paint(surface, {60.0f, 0.05f, 1000.0f}, {0.1f, 0.35f, 0.7f, 1.0f});
    GameObject& pond = kit::Trigger(scene_, "Pond", nullptr, {{150.0f, -3.0f, -250.0f}, 0.0f}, {30.0f, 3.5f, 20.0f});
    // Both waters go into the same list, which Wire passes to the level manager. A new body of
    // water must be added to it too, or the manager will not know of it.
    waters_.emplace_back(pond.AddComponent<waterCollision>());
    GameObject& pondSurface = scene_.CreateObject("Surface", &pond.transform());
    pondSurface.transform().SetLocalPosition({0.0f, 2.9f, 0.0f});
    kit::Paint(pondSurface, {30.0f, 0.05f, 20.0f}, {0.1f, 0.35f, 0.7f, 1.0f});
  }

  // ---- the levels ----
  void Obstacle(const ObstacleEntry& o, Transform& parent) {
    GameObject* go = nullptr;
    if (o.kind == "cone") {
      go = &kit::Solid(scene_, "Cone", &parent, o.pose, {0.4f, 0.75f, 0.4f}, kCone);
      // Only cones get a rigid body, a light one of mass 4, so a car can knock them away. The
      // other kinds have none and stay where they are when hit.
      go->AddComponent<Rigidbody>().SetMass(4.0f);
    } else if (o.kind == "barrier") {
      go = &kit::Solid(scene_, "Barrier", &parent, o.pose, {2.6f, 1.0f, 0.3f}, kBarrier);
    } else if (o.kind == "parkedCar") {
      go = &kit::Solid(scene_, "ParkedCar", &parent, o.pose, {1.8f, 1.4f, 4.3f}, kParkedCar);
    } else {
      // This branch takes every kind that is not matched above, so a new kind without its own
      // branch would appear as a kerb.
      go = &kit::Solid(scene_, "Kerb", &parent, o.pose, {3.0f, 0.15f, 0.3f}, kKerb);
    }
    if (o.ignore) {
      // Adds to the parking manager's list of colliders that never count as a hit, which is why
      // ParkingMode has to run before the levels are built.
      for (BoxCollider* c : go->GetComponentsInChildren<BoxCollider>(true)) parking_->toIgnore.emplace_back(*c);
    }
  }

  void Levels() {
    const LevelCatalogue& catalogue = ContentData::Levels();
    GameObject& root = scene_.CreateObject("Levels");
    for (const LevelEntry& entry : catalogue.levels) {
      // The name is built from the entry's index and not from its place in the list. The tutorial
      // finds its bay through such a path, so changing this pattern or the name of the root breaks
      // that lookup.
      GameObject& go = scene_.CreateObject(fmt::format("Level{0}", entry.index), &root.transform());
      auto& level = go.AddComponent<Level>();
      level.currentModeType = static_cast<int>(entry.mode);
      level.hitsAllowed = entry.hitsAllowed;
      level.toLoadTraffic = entry.toLoadTraffic;
      level.toShowAds = entry.toShowAds;
      GameObject& spawn = kit::Empty(scene_, "Spawn", nullptr, entry.spawn);
      // The point is first placed in the scene and then hung under its level. The level and the
      // Levels root are left where they were created, so the coordinates in the data can be read
      // as world positions.
      spawn.transform().SetParent(&go.transform());
      spawn.AddComponent<InstantiationPoint>();
      level.instantiationPoint = Ref<Transform>(spawn.transform());
      GameObject& destination = kit::Empty(scene_, "DestinationPoint", nullptr, entry.destination);
      destination.transform().SetParent(&go.transform());
      level.destinationPoint = Ref<Transform>(destination.transform());
      GameObject& checkpoints = scene_.CreateObject("Checkpoints", &go.transform());
      level.checkpointManager = Ref<Checkpoint>(checkpoints.AddComponent<Checkpoint>());
      GameObject& elements = scene_.CreateObject("Elements", &go.transform());
      // The obstacles, and the tutorial if there is one, all hang under this one object, so the
      // level can switch them on or off together.
      level.levelElements = Ref<GameObject>(elements);
      for (const ObstacleEntry& o : entry.obstacles) Obstacle(o, elements.transform());

      if (entry.plainDestination) {
        GameObject& marker = kit::Empty(scene_, "PlainDestinationPoint", nullptr, *entry.plainDestination);
        marker.transform().SetParent(&go.transform());
        // There is only one plain destination, shared by the levels that use it, so it cannot be
        // placed while the scene is being built. Each such level keeps a marker of its own and
        // moves the shared trigger to it through Apply when it starts; toOpen names the object the
        // level is to open.
        auto& place = go.AddComponent<PlaceAtMarker>();
        place.target = Ref<Transform>(plain_->transform());
        place.marker = Ref<Transform>(marker.transform());
        level.toDoOnStartLevel.AddPersistent(place, "Apply");
        level.toOpen.emplace_back(plain_->gameObject());
        plain_->reverseParking = entry.reverseParking;
      }
      // Comes after the destination point has been made, since the tutorial refers to that point
      // by path.
      if (entry.tutorialHand) Tutorial(level, elements);
      levelController_->allLevels.emplace_back(level);
    }
    // The number is a position in allLevels, which follows the order of the catalogue, and not an
    // entry's index field. The default of -1 means there is no free-roam level; any other value
    // must be smaller than the number of levels.
    if (catalogue.freeRoamLevel >= 0) levelController_->freeRoam = levelController_->allLevels[catalogue.freeRoamLevel];
  }

  // The first level's tutorial: a hand over the bay, a message, and the hints closing in time.
  void Tutorial(Level& level, GameObject& elements) {
    GameObject& tutorial = scene_.CreateObject("Tutorial", &elements.transform());
    auto& maker = tutorial.AddComponent<TutorialMaker>();
    // The precision bay holds this same channel as its onDoneParking, so the tutorial can react to
    // parking without a direct link to the bay.
    maker.listener.Event = assets_.onDoneParking;
    GameObject& hand = kit::Solid(scene_, "Hand", &tutorial.transform(), {}, {0.6f, 0.9f, 0.2f},
                                  {1.0f, 0.85f, 0.7f, 1.0f}, false);
    // Hidden at first; the maker holds its transform and has the point and the offset of 2.5
    // upwards to place it over the bay.
    hand.SetActive(false);
    maker.handTransform = Ref<Transform>(hand.transform());
    maker.offsetToPlace = {0.0f, 2.5f, 0.0f};
    maker.MovementY = 0.6f;
    // The message belongs on the screen and so hangs under the HUD, not under the level. Switching
    // the level's elements off therefore does not hide it, and it relies on its own timed closing.
    GameObject& message = kit::Panel(scene_, "TutorialMessage", hud_->transform(), false);
    maker.textMessage = Ref<GameObject>(message);
    maker.textMessageText = Ref<Text>(kit::Label(scene_, "Text", message.transform(), ""));
    auto& pop = message.AddComponent<TweenAnimation>();
    pop.kind = TweenAnimation::Kind::PunchScale;
    pop.endValue = {0.2f, 0.2f, 0.2f};
    pop.duration = 0.4f;
    // The tween does not play by itself, so whatever shows the message has to start it.
    pop.autoPlay = false;
    message.AddComponent<CloseInTime>().timeDelay = 6.0f;
    // When the level opens, point at its bay and say what to do.
    level.toDoOnStartLevel.AddPersistent(maker, "ChangeAnimatedType", {1});
    // The path spells out the names that Levels gives its objects, here those of the level with
    // index 0. The text is wrapped in std::string so that the bound argument is a string and not a
    // character pointer.
    level.toDoOnStartLevel.AddPersistent(maker, "GenerateAtPoint", {std::string("Levels/Level0/DestinationPoint")});
    level.toDoOnStartLevel.AddPersistent(maker, "SendTextMessage", {std::string("Drive into the blue bay and stop")});
    // The level's own hold: the car stops briefly when it is parked.
    level.OnLevelCompleteEvent.AddPersistent(*stopPlayer_, "StopPlayerVelocity");
  }

  // ---- wiring the controllers together ----
  void Wire() {
    GameControllerScript& gc = *controller_;
    gc.levelManager = Ref<LevelManager>(*levelManager_);
    gc.levelController = Ref<LevelController>(*levelController_);
    gc.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
    gc.tolvNetwork = Ref<TolvNetwork>(*network_);
    // Two separate template lists are handed over, one for driving and one for parking, so a
    // vehicle can be built differently for each purpose.
    gc.truckArrayRoot = VehicleTemplates::Templates(VehiclePurpose::Driving);
    gc.truckArrayParking = VehicleTemplates::Templates(VehiclePurpose::Parking);
    gc.cameraObj = Ref<GameObject>(*cameraObj_);
    gc.onLevelClearEvent = assets_.onLevelClear;
    gc.onLevelFailEvent = assets_.onLevelFail;
    // The gear toggle already listens on this channel. The controller must be given the same
    // object, or the toggle would miss the event it raises.
    gc.onCarInstantiated = assets_.onCarInstantiated;

    // The plain destination already refers to the level manager, and this is the link back. The
    // level controller receives the same destination below, so replacing it means changing both
    // places.
    levelManager_->finalDestination = Ref<FinalDestination>(*plain_);
    levelManager_->waterCollisions = waters_;
    levelManager_->gameController = Ref<GameControllerScript>(gc);

    LevelController& lc = *levelController_;
    lc.instCamera = Ref<VirtualCamera>(*instCamera_);
    lc.destCamera = Ref<VirtualCamera>(*destCamera_);
    lc.LevelCompleteObject = Ref<FinalDestination>(*plain_);
    lc.LevelCompleteParking = Ref<ParkingFinalDestination>(*hard_);
    lc.LevelCompleteParkingPrecision = Ref<ParkingPrecisionFinalDestination>(*precision_);
    lc.levelController = Ref<LevelManager>(*levelManager_);
    // Each list gives three places for a camera relative to its target. The first two mirror each
    // other to the left and right and the third is centred; for the destination that third one is
    // on the opposite side along z.
    lc.positionOffsetsInitCam = {{6.0f, 4.0f, -8.0f}, {-6.0f, 4.0f, -8.0f}, {0.0f, 6.0f, -10.0f}};
    lc.positionOffsetsDestCam = {{5.0f, 6.0f, -6.0f}, {-5.0f, 6.0f, -6.0f}, {0.0f, 8.0f, 8.0f}};
    lc.parkingModePosition =
        Ref<Transform>(kit::Empty(scene_, "ParkingModeView", nullptr, {{-300.0f, 60.0f, -330.0f}, 0.0f}).transform());
    // The pose used above carries only a turn about the vertical axis, so the downward tilt is set
    // separately, once the reference is filled. From a height of 60, a tilt of 50 degrees meets
    // the ground about 50 ahead, near z = -280, which is on the parking lot.
    lc.parkingModePosition->SetEulerAngles({50.0f, 0.0f, 0.0f});
    lc.gameController = Ref<GameControllerScript>(gc);
  }

  Scene& scene_;
  GameAssets& assets_;
  // These pointers do not own anything: the objects belong to the scene, and each pointer is null
  // until its step has run. They serve only to pass objects between steps.
  GameObject* ground_ = nullptr;
  GameObject* lot_ = nullptr;
  GameControllerScript* controller_ = nullptr;
  LevelController* levelController_ = nullptr;
  LevelManager* levelManager_ = nullptr;
  StopPlayer* stopPlayer_ = nullptr;
  TolvNetwork* network_ = nullptr;
  Camera* mainCamera_ = nullptr;
  GameObject* cameraObj_ = nullptr;
  VirtualCamera* instCamera_ = nullptr;
  VirtualCamera* destCamera_ = nullptr;
  ModificationCameraPreview* preview_ = nullptr;
  GameObject* hud_ = nullptr;
  ParkingLevelManager* parking_ = nullptr;
  ParkingCameraSystem* parkingCamera_ = nullptr;
  FinalDestination* plain_ = nullptr;
  ParkingFinalDestination* hard_ = nullptr;
  ParkingPrecisionFinalDestination* precision_ = nullptr;
  std::vector<Ref<waterCollision>> waters_;
};

}  // namespace

// The builder is a temporary that is gone when this line ends. What it made lives on in the scene,
// so no component or hook may keep a pointer to the builder itself.
void BuildLevelScene(Scene& scene) { LevelSceneBuilder(scene).Build(); }

}  // namespace kerbside
