// The main menu (build index 1): the build order, the play, settings and loading screens,
// the no-internet notice and the menu's own wiring. The showroom and the level screen have
// files of their own.

#include "content/AdsContent.h"
#include "content/ContentData.h"
#include "content/ContentScenes.h"
#include "content/EventRaiser.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "content/menu/MenuSceneBuilder.h"
#include "menus/MainMenuScript.h"
#include "menus/RewardCashText.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kerbside {

// The constructor builds nothing in the scene: it binds the scene, the shared assets and the menu
// catalogue. The four pointers declared in the header stay null until the steps of Build fill
// them.
MenuSceneBuilder::MenuSceneBuilder(Scene& scene)
    : scene_(scene), assets_(GameAssets::Get()), data_(ContentData::Menu()) {}

// The order matters. Menu sets canvas_ and menu_, which the later steps dereference without a
// check; LevelScreen sets modes_, which Layout walks; and Layout finds objects by their path under
// the canvas, so it has to run after the screens exist.
void MenuSceneBuilder::Build() {
  Menu();
  PlayScreen();
  SettingsScreen();
  LoadingAndNotices();
  Showroom();
  VehicleScreen();
  LevelScreen();
  Layout();
}

// Makes a button whose click calls the operation named `op` on the main menu, with `args` passed
// along. It dereferences menu_, so it can be used only once Menu has run. The button's object name
// is also the path segment by which Layout places it.
Button& MenuSceneBuilder::Call(const std::string& name, Transform& parent, const std::string& label,
                               const std::string& op, std::vector<BoundValue> args) {
  return kit::ButtonTo(scene_, name, parent, label, *menu_, op, std::move(args));
}

// Returns only the amount's text, left blank here, for the caller to store in the menu field of
// its own screen. Layout looks the row up as "Cash" and the text as "Cash/Amount", so those names
// must stay in step with it.
Text& MenuSceneBuilder::CashReadout(Transform& parent) {
  GameObject& row = scene_.CreateObject("Cash", &parent);
  kit::Label(scene_, "Label", row.transform(), "Cash");
  return kit::Label(scene_, "Amount", row.transform(), "");
}

// ---- the menu and its plain screens ----
void MenuSceneBuilder::Menu() {
  canvas_ = &kit::Canvas(scene_, "MenuCanvas");
  // First, so it is awake when the menu asks it for the banner.
  AddAdManager(scene_);
  GameObject& go = scene_.CreateObject("MainMenu");
  menu_ = &go.AddComponent<MainMenuScript>();
  go.AddComponent<AudioSource>();  // the click, and muted while a reward video plays
  menu_->click = AudioClip::Load("Audio/Menu/click");
  // The music has a source on a child object, so its looping clip stays apart from the source on
  // the menu's own object.
  GameObject& music = scene_.CreateObject("Music", &go.transform());
  auto& bg = music.AddComponent<AudioSource>();
  bg.clip = AudioClip::Load("Audio/Music/menu");
  bg.loop = true;
  menu_->bgMusic = Ref<AudioSource>(bg);
  menu_->socialLink = data_.socialLink;
  menu_->shareLink = data_.shareLink;
  menu_->storeLink = data_.storeLink;
  menu_->lessCashMessage = data_.lessCashMessage;
  menu_->selectVehicleMessage = data_.selectVehicleMessage;
  // The same catalogue size gives LevelScreen the length of its button list.
  menu_->levelCount = static_cast<int>(ContentData::Levels().levels.size());
  scene_.CreateObject("Listener").AddComponent<AudioListener>();
}

void MenuSceneBuilder::PlayScreen() {
  // Of the screens under the canvas this is the one created shown; the others are created hidden
  // and handed to the menu script.
  GameObject& screen = kit::Panel(scene_, "PlayScreen", canvas_->transform(), true);
  Transform& s = screen.transform();
  kit::Label(scene_, "Title", s, "Kerbside");
  menu_->cashPlaceHolderMain = Ref<Text>(CashReadout(s));
  // Play opens the level screen and has its mode locks worked out afresh.
  Button& play = Call("Play", s, "Play", "playScreenOptions", {4});
  // The click now has two calls: option 4, bound by Call, and after it the raise. LevelScreen
  // gives the mode selection's listener this same channel, which is how the raise reaches it.
  auto& raiser = play.gameObject().AddComponent<EventRaiser>();
  raiser.channel = assets_.onLevelScreenShown;
  play.onClick.AddPersistent(raiser, "Raise");
  Call("Settings", s, "Settings", "playScreenOptions", {2});
  Call("Community", s, "Community", "playScreenOptions", {0});
  Call("Share", s, "Share", "playScreenOptions", {1});
  Call("Rate", s, "Rate us", "playScreenOptions", {3});
  Call("Quit", s, "Quit", "playScreenOptions", {7});
  // The label is left blank because RewardCashText fills it. That component is put on the button's
  // child named "Label", which must exist, as the result of Find is used unchecked.
  Button& reward = Call("RewardVideo", s, "", "CallVideoAds");
  // The label says what the video pays.
  reward.transform().Find("Label")->gameObject().AddComponent<RewardCashText>();
  kit::Label(scene_, "Hint", reward.transform(), "Watch a video for cash");
  menu_->playScreenCanvas = Ref<GameObject>(screen);
}

void MenuSceneBuilder::SettingsScreen() {
  GameObject& screen = kit::Panel(scene_, "SettingsScreen", canvas_->transform(), false);
  Transform& s = screen.transform();
  kit::Label(scene_, "Title", s, "Settings");
  menu_->cashPlaceHolderSettings = Ref<Text>(CashReadout(s));
  Button& sound = Call("Sound", s, "Sound", "switchSoundStatus");
  // Layout puts the on and off icons at the same spot on the button, so just one of the two should
  // show at a time. The on icon is the one that starts shown; the music button below works alike.
  menu_->soundOn = Ref<GameObject>(kit::Icon(scene_, "SoundOn", sound.transform(), "sound_on").gameObject());
  menu_->soundOff = Ref<GameObject>(kit::Icon(scene_, "SoundOff", sound.transform(), "sound_off", false).gameObject());
  Button& music = Call("Music", s, "Music", "switchMusicStatus");
  menu_->musicOn = Ref<GameObject>(kit::Icon(scene_, "MusicOn", music.transform(), "music_on").gameObject());
  menu_->musicOff = Ref<GameObject>(kit::Icon(scene_, "MusicOff", music.transform(), "music_off", false).gameObject());
  Call("Back", s, "Back", "setting_back");
  menu_->settingsScreenCanvas = Ref<GameObject>(screen);
}

void MenuSceneBuilder::LoadingAndNotices() {
  GameObject& loading = kit::Panel(scene_, "LoadingScreen", canvas_->transform(), false);
  kit::Label(scene_, "Hint", loading.transform(), "Loading...");
  menu_->loadingScrenCanvas = Ref<GameObject>(loading);
  GameObject& noNet = kit::Panel(scene_, "NoInternet", canvas_->transform(), false);
  kit::Label(scene_, "Message", noNet.transform(), "No internet connection");
  menu_->NoInternetCanvas = Ref<GameObject>(noNet);
}

// The builder is a temporary that is gone after this statement. What it made belongs to the scene,
// and the builder itself holds only pointers and references.
void BuildMainMenuScene(Scene& scene) { MenuSceneBuilder(scene).Build(); }

}  // namespace kerbside
