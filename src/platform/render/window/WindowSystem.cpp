/*
 * Brings up an SDL window, its OpenGL context, Dear ImGui and the sound output, and drives them
 * once per engine frame. open_ is set at the end of the constructor and cleared by Shutdown;
 * BeginFrame and Render do nothing while it is false. BeginFrame turns queued SDL events into held
 * states and press lists, which stay readable until the next BeginFrame. Render collects the
 * scene, draws its cameras, lays the UI over them, takes a requested screenshot, presents, and
 * then hands over the sounds that are playing.
 */
#include "platform/render/window/WindowSystem.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/window/Gl.h"
#include "platform/render/window/Screenshot.h"
#include "platform/render/window/UiRenderer.h"

namespace kerbside {
namespace {

// Scancodes name physical positions, so W, A, S and D stay in the same place on every keyboard
// layout. Escape and the Android back button share one Key. HandleEvent ignores a key that gives
// nullopt.
std::optional<Key> KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_H: return Key::H;
    case SDL_SCANCODE_L: return Key::L;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_F12: return Key::F12;
    default: return std::nullopt;
  }
}

// Serves both the press events and the polling in ReadGamepad, so the two agree on which buttons
// exist. The others, such as the d-pad, give nullopt and are dropped.
std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    default: return std::nullopt;
  }
}

// Gives one sound the same number in every frame, made from its source, clip and start time. The
// multipliers and the shift spread the bits, so that swapping source and clip does not give the
// same result as a plain xor would.
uint64_t KeyFor(const void* source, const void* clip, double startedAt) {
  const size_t a = std::hash<const void*>{}(source), b = std::hash<const void*>{}(clip), c = std::hash<double>{}(startedAt);
  return (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6)) ^ (c * 0xBF58476D1CE4E5B9ull);
}

}  // namespace

// On success SDL's video subsystem stays initialised, which the constructor relies on, and a later
// call returns at the first line. `why` is written only on failure.
bool WindowSystem::DisplayAvailable(std::string& why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // Video can initialise with no display attached. The subsystem is closed again, or the
  // SDL_WasInit test above would report success on the next call.
  if (SDL_GetNumVideoDisplays() < 1) {
    why = "no video display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

WindowSystem::WindowSystem(Engine& engine, const WindowOptions& options) : engine_(engine) {
  std::string why;
  if (!DisplayAvailable(why)) throw WindowError("no display found (" + why + ")");
  // The result is not needed: without controller support controller_ stays null and the pad reads
  // as disconnected.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // SDL reads these attributes while it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the window has units, which is
  // why Render asks for both sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    // The message is copied first because further SDL calls may replace it. A constructor that
    // throws never reaches the destructor, so the window is destroyed here.
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw WindowError("cannot start OpenGL 3.3: " + error);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // SDL returns 0 when the swap interval was accepted, so vsync_ tells what was granted, not what
  // was asked for.
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name keeps ImGui from writing its layout file to disk.
  io.IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 6.0f;
  style.PopupRounding = 6.0f;
  style.FramePadding = {10.0f, 7.0f};
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // Created after ImGui::CreateContext, since its constructor loads fonts into the current
  // context.
  ui_ = std::make_unique<UiRenderer>();
  scene_ = std::make_unique<SceneRenderer>();
  // The listener volume is read at each click, so a volume change applies to the next one.
  // Capturing `this` holds because ui_ belongs to this object.
  ui_->onClick = [this] { audio_.Play(Voice::Click, 0.6f * AudioListener::volume()); };
  if (options.sound) audio_.Open();
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  open_ = true;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Debug::Log(std::string("Window open: ") + std::to_string(width_) + " x " + std::to_string(height_) + ", " +
             (renderer ? renderer : "unknown renderer") + (vsync_ ? ", vsync" : ", no vsync"));
}

WindowSystem::~WindowSystem() { Shutdown(); }

// Runs once, whether an explicit call or the destructor comes first. Whatever uses a context goes
// before that context: the ImGui backends before ImGui::DestroyContext, and the OpenGL backend
// before SDL_GL_DeleteContext.
void WindowSystem::Shutdown() {
  if (!open_) return;
  open_ = false;
  scene_.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ui_.reset();
  ImGui::DestroyContext();
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
}

// open_ is tested first because ImGui::GetIO needs a context, and Shutdown destroys it.
bool WindowSystem::typing() const { return open_ && ImGui::GetIO().WantTextInput; }

// Only stores the path; the next Render takes the picture. A second request before then replaces
// the first.
void WindowSystem::RequestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }

// `raw` is an SDL_Event, passed untyped so that the header needs no SDL include. ImGui gets every
// event first, including those the game also uses.
void WindowSystem::HandleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  ImGui_ImplSDL2_ProcessEvent(&e);
  switch (e.type) {
    case SDL_QUIT: closeRequested_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const auto key = KeyOf(e.key.keysym.scancode);
      if (!key) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Only presses are withheld. Releases still pass, or a key held while a text field takes the
      // focus would stay down in keys_.
      if (down && typing()) break;  // typed into a text field
      keys_.Set(*key, down);
      // The system repeats SDL_KEYDOWN while a key is held; a repeat leaves the key down but does
      // not count as a new press.
      if (down && !e.key.repeat) keysPressed_.push_back(*key);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removal event it is an instance id. The first
      // controller is kept, and others are ignored as long as it is open.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Comparing instance ids keeps the open controller when a different one is unplugged.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const auto button = ButtonOf(e.cbutton.button)) buttonsPressed_.push_back(*button);
      break;
    default: break;
  }
}

// Starts from an empty state, so nothing of a removed controller lingers.
void WindowSystem::ReadGamepad() {
  pad_ = {};
  if (!controller_) return;
  pad_.connected = true;
  auto axis = [&](SDL_GameControllerAxis a) {
    // SDL axes run from -32768 to 32767, so a stick pushed fully left gives about -1.00003 and
    // fully right exactly 1. Triggers run from 0 to 1.
    return static_cast<float>(SDL_GameControllerGetAxis(controller_, a)) / 32767.0f;
  };
  pad_.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
  pad_.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
  pad_.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  pad_.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  for (uint8_t b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (const auto button = ButtonOf(b)) {
      pad_.buttons[static_cast<size_t>(*button)] =
          SDL_GameControllerGetButton(controller_, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
  }
}

void WindowSystem::BeginFrame() {
  if (!open_) return;
  // Cleared before polling, so that the lists hold the presses of this frame alone.
  keysPressed_.clear();
  buttonsPressed_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(&e);
  // closeRequested_ is never reset, so the quit request is repeated each frame until the engine
  // stops.
  if (closeRequested_) engine_.RequestQuit();
  ReadGamepad();
}

// Rebuilds the full list of sounds each frame and hands it over even when it is empty, so a sound
// that has ended is simply absent.
void WindowSystem::PlaySounds() {
  if (!audio_.isOpen()) return;
  playing_.clear();
  // Where the listener is, for sources placed in 3D.
  const Transform* ears = nullptr;
  // Sources are gathered before any volume is worked out, because the listener may come later in
  // the object list. The first enabled listener found is used.
  std::vector<const AudioSource*> sources;
  for (const auto& owned : engine_.objects()) {
    const GameObject* go = owned.get();
    if (!go || !go->activeInHierarchy()) continue;
    for (const auto& c : go->components()) {
      if (const auto* source = dynamic_cast<const AudioSource*>(c.get())) {
        if (source->isActiveAndEnabled()) sources.push_back(source);
      } else if (!ears) {
        if (const auto* listener = dynamic_cast<const AudioListener*>(c.get()); listener && listener->isActiveAndEnabled()) {
          ears = &go->transform();
        }
      }
    }
  }
  for (const AudioSource* source : sources) {
    float placed = 1.0f;
    if (ears && source->spatialBlend() > 0.0f) {
      const float d = glm::length(source->gameObject().transform().position() - ears->position());
      // The floor of 0.01 avoids dividing by zero when both distances are equal. With a minimum of
      // 2, a maximum of 12 and a distance of 7, fade is 1 - 5/10 = 0.5; a spatialBlend of 0.5 then
      // gives placed = 1 - 0.5 * 0.5 = 0.75. Without a listener placed stays 1.
      const float span = std::max(source->maxDistance - source->minDistance, 0.01f);
      const float fade = std::clamp(1.0f - (d - source->minDistance) / span, 0.0f, 1.0f);
      placed = 1.0f + (fade - 1.0f) * source->spatialBlend();
    }
    if (source->clipPlaying()) {
      const AudioClip& clip = *source->clip;
      // The fixed start time keeps the key unchanged for as long as this source plays this clip.
      playing_.push_back({KeyFor(source, &clip, 0.0), ClipSynth::VoiceFor(clip.name()), source->time(),
                          clip.length(), source->loop, source->audibleVolume() * placed});
    }
    for (const auto& shot : source->soundingOneShots()) {
      // The start time in the key tells apart overlapping shots of the same clip from one source.
      playing_.push_back({KeyFor(source, shot.clip, shot.startedAt), ClipSynth::VoiceFor(shot.clip->name()),
                          shot.elapsed, shot.clip->length(), false, shot.audibleVolume * placed});
    }
  }
  audio_.SetPlaying(playing_);
}

// Needs an ImGui frame in progress, so Render calls it between NewFrame and the UI drawing.
void WindowSystem::DrawBackdrop() {
  // Behind a scene without a camera (the boot and the menus): a calm evening gradient.
  ImGui::GetBackgroundDrawList()->AddRectFilledMultiColor({0.0f, 0.0f}, {static_cast<float>(width_), static_cast<float>(height_)},
                                                          IM_COL32(28, 46, 82, 255), IM_COL32(28, 46, 82, 255),
                                                          IM_COL32(12, 16, 28, 255), IM_COL32(12, 16, 28, 255));
}

void WindowSystem::Render() {
  if (!open_) return;
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  // The scene is drawn in pixels and the UI laid out in window units: a 1280 x 720 window may have
  // a 2560 x 1440 drawable.
  int windowWidth = width_, windowHeight = height_;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);

  stats_ = {};
  collector_.Collect(engine_, frame_, Time::deltaTime, width_, height_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the scissor test, so a leftover scissor box would leave part of the old picture
  // standing.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.05f, 0.06f, 0.09f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraView& camera : frame_.cameras) scene_->Draw(frame_, camera, stats_);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (frame_.cameras.empty()) DrawBackdrop();
  ui_->Draw(engine_, static_cast<float>(windowWidth), static_cast<float>(windowHeight), engine_.asyncLoadPending());
  ImGui::Render();
  glViewport(0, 0, width_, height_);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // The whole UI counts as one draw call, however many ImGui issues.
  ++stats_.drawCalls;

  if (!screenshotFile_.empty()) {
    // Taken before the swap, after which the back buffer's contents are undefined. The UI is
    // already in the picture.
    screenshotError_ = Screenshot::Capture(screenshotFile_, width_, height_);
    if (screenshotError_.empty()) {
      ++screenshotsTaken_;
      Debug::Log("Screenshot saved: " + screenshotFile_.string());
    } else {
      Debug::LogError("Screenshot not saved: " + screenshotError_);
    }
    // Cleared after a failure too, so a bad path is not tried again every frame.
    screenshotFile_.clear();
  }
  SDL_GL_SwapWindow(window_);
  PlaySounds();
}

}  // namespace kerbside
