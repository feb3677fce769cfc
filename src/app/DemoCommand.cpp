#include "app/DemoCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <stdlib.h>
#include <vector>

#include <fmt/format.h>

#include "app/DemoMenu.h"
#include "app/GameHost.h"
#include "content/AutopilotDriver.h"
#include "content/ContentData.h"
#include "content/GameAssets.h"
#include "core/GameControllerScript.h"
#include "core/GameEventListener.h"
#include "core/PlayerPrefsManager.h"
#include "menus/MainMenuScript.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

constexpr float kFrame = 1.0f / 90.0f;
// The levels the demo plays, chosen in the menu as a fresh player can: the five easy
// parking levels, whose last one opens career, then the first career mission.
constexpr int kDemoLevels[] = {0, 1, 2, 3, 4, 5};
// The vehicle the demo buys in the showroom once the cash allows, and drives from then on.
constexpr int kWantedVehicle = 1;
constexpr float kLoadLimit = 10.0f;    // seconds for a scene to open and play to begin
constexpr float kLevelLimit = 180.0f;  // seconds the autopilot gets for one level
constexpr float kAfterLevel = 1.5f;    // seconds to stay on the end-of-level dialog

const char* ModeWords(ModeType mode) {
  switch (mode) {
    case ModeType::EasyParking: return "easy parking";
    case ModeType::Career: return "career mission";
    case ModeType::HardParking: return "hard parking";
    case ModeType::InfiniteDrive: return "endless drive";
    case ModeType::FreeRoam: return "free roam";
    case ModeType::Multiplayer: return "online free roam";
  }
  return "level";
}

std::string SceneWords(const Scene& scene) {
  switch (scene.buildIndex()) {
    case 0: return "the boot screen";
    case 1: return "the main menu";
    case 2: return "the level";
    case 3: return "the environment scene on top of it";
    default: return "\"" + scene.name() + "\"";
  }
}

const LevelEntry* LevelAt(int index) {
  for (const LevelEntry& entry : ContentData::Levels().levels) {
    if (entry.index == index) return &entry;
  }
  return nullptr;
}

std::string LevelName(int index) {
  const LevelEntry* entry = LevelAt(index);
  return entry ? entry->name : fmt::format("level {}", index + 1);
}

// How many bumps end a parking level (the last chance going ends it).
std::string Bumps(int hitsAllowed) {
  if (hitsAllowed <= 0) return "any bump ends the level";
  if (hitsAllowed == 1) return "one bump ends the level";
  return fmt::format("{} bumps end the level", hitsAllowed);
}

// What the player has to do in a level, in a line.
std::string Goal(const LevelEntry& level) {
  switch (level.mode) {
    case ModeType::EasyParking:
      return fmt::format("Goal: park lined up inside the blue bay; {}.", Bumps(level.hitsAllowed));
    case ModeType::Career:
      if (!level.checkpoints.empty()) {
        return fmt::format("Goal: pass the {} checkpoints in order, then stop in the green marker.",
                           level.checkpoints.size());
      }
      return fmt::format("Goal: {} the green marker around the blue bay and stop in it for a moment.",
                         level.reverseParking ? "back into" : "drive to");
    case ModeType::HardParking:
      return fmt::format("Goal: reach the parking spot between the obstacles; {}.", Bumps(level.hitsAllowed));
    default: return "Goal: drive to the destination.";
  }
}

std::string Plural(int n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

// The profile's int values, to tell what a level unlocked.
std::map<std::string, int> IntPrefs() {
  std::map<std::string, int> values;
  if (SettingsStore* store = SettingsStore::Current()) {
    for (const auto& [key, value] : store->Entries()) {
      if (value.kind() == StoredKind::Int) values[key] = std::get<int>(value.value);
    }
  }
  return values;
}

// The number in a profile key such as "Level_3_Unlocked", or nothing for other keys.
std::optional<int> KeyNumber(const std::string& key, std::string_view prefix, std::string_view suffix) {
  if (!key.starts_with(prefix) || !key.ends_with(suffix) || key.size() <= prefix.size() + suffix.size()) return std::nullopt;
  const std::string digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return std::nullopt;
  return std::stoi(digits);
}

// "Easy Parking 2", "the hard parking mode", "the Sedan" for keys that turned to 1.
std::vector<std::string> Unlocks(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::vector<std::string> found;
  for (const auto& [key, value] : after) {
    if (value != 1) continue;
    if (auto it = before.find(key); it != before.end() && it->second == 1) continue;
    if (auto n = KeyNumber(key, "Level_", "_Unlocked")) {
      found.push_back(LevelName(*n));
    } else if (auto mode = KeyNumber(key, "Mode_", "_Unlocked")) {
      found.push_back(fmt::format("the {} mode", ModeWords(static_cast<ModeType>(*mode))));
    } else if (auto vehicle = KeyNumber(key, "Vehicle ", "")) {
      const auto& vehicles = ContentData::Vehicles();
      found.push_back(*vehicle < static_cast<int>(vehicles.size()) ? "the " + vehicles[*vehicle].name
                                                                   : fmt::format("vehicle {}", *vehicle + 1));
    }
  }
  return found;
}

// Plays the demo: the game, the timeline it prints and the listeners that feed it.
class DemoRun {
 public:
  explicit DemoRun(GameHost& game) : game_(game), assets_(GameAssets::Get()) {
    // The engine keeps its listeners for good; this one goes quiet once the run is over.
    SceneManager::AddSceneLoadedListener([this, alive = std::weak_ptr<bool>(alive_)](Scene& scene, LoadSceneMode) {
      if (alive.expired()) return;
      ++scenesOpened_;
      Say("Opened " + SceneWords(scene));
      if (firstRun_) Say("First run: a new profile is set up");
      firstRun_ = false;
    });
    // Raised while the boot screen is being set up, before it counts as opened.
    Listen(assets_.onFirstTimeMenuEnter, [this] { firstRun_ = true; });
    Listen(assets_.onCarInstantiated, [this] {
      GameObject* car = assets_.onCarInstantiated->toAssign.get();
      if (!car) return;
      const Vector3 p = car->transform().position();
      Say(fmt::format("Your {} waits at the start ({:.0f}, {:.0f}) with its engine off", car->name(), p.x, p.z));
    });
    Listen(assets_.onHitObject, [this] {
      ParkingLevelManager* parking = FindObjectOfType<ParkingLevelManager>();
      if (parking) {
        Say(fmt::format("Bumped into something: {} of {} chances left", parking->remainingHits(), parking->totalHits));
      } else {
        Say("Bumped into something");
      }
    });
    Listen(assets_.onDoneParking, [this] { SayParkedInLines(); });
    Listen(assets_.onLevelClear, [this] {
      cleared_ = true;
      const int cash = PlayerPrefsManager::GetCash();
      std::string text = fmt::format("Level cleared in {:.1f} s! +{} cash ({} now), score {}", Time::time - started_,
                                     static_cast<long long>(cash) - cashBefore_, cash, Prefs::GetInt("Score"));
      std::vector<std::string> unlocks = Unlocks(before_, IntPrefs());
      if (!unlocks.empty()) text += fmt::format("; unlocked {}", fmt::join(unlocks, ", "));
      Say(text);
    });
    Listen(assets_.onLevelFail, [this] {
      failed_ = true;
      ParkingLevelManager* parking = FindObjectOfType<ParkingLevelManager>();
      Say(parking && parking->isParkingMode && parking->remainingHits() == 0 ? "Level failed: no chances left"
                                                                             : "Level failed");
    });
  }

  // Boots and waits for the main menu.
  bool Boot() {
    game_.Boot();
    if (!StepUntil([] { return SceneManager::GetSceneByBuildIndex(1) != nullptr; }, kLoadLimit)) {
      Say("The main menu did not open");
      return false;
    }
    Say(fmt::format("Your profile: {} cash, score {}", PlayerPrefsManager::GetCash(), Prefs::GetInt("Score")));
    return true;
  }

  // Opens a level as the menu does, lets the autopilot play it and says how it ended.
  bool Play(int index, int number, int count) {
    const LevelEntry* entry = LevelAt(index);
    std::printf("\n-- Level %d of %d: %s (%s", number, count, LevelName(index).c_str(),
                entry ? ModeWords(entry->mode) : "level");
    if (entry && entry->hitsAllowed > 0) std::printf(", %s", Plural(entry->hitsAllowed, "chance", "chances").c_str());
    std::printf(") --\n");
    if (entry) std::printf("            %s\n", Goal(*entry).c_str());

    cleared_ = failed_ = parkedSaid_ = false;
    const int opened = scenesOpened_;
    if (auto error = DemoMenu::StartLevel(index, kWantedVehicle, [this](const std::string& text) { Say(text); })) {
      Say("The menu did not start the level: " + *error);
      return false;
    }
    before_ = IntPrefs();
    cashBefore_ = PlayerPrefsManager::GetCash();
    auto playing = [&] {
      GameControllerScript* gc = FindObjectOfType<GameControllerScript>();
      return scenesOpened_ > opened && gc && gc->state() == GameControllerScript::GameState::isGamePlay &&
             VehicleRegistry::ActivePlayerVehicle();
    };
    if (!StepUntil(playing, kLoadLimit)) {
      Say("Play did not begin");
      return false;
    }
    started_ = Time::time;
    // The engine button, as a player presses it first.
    if (GameControllerScript* gc = FindObjectOfType<GameControllerScript>()) gc->toggleEngine();
    if (auto error = AutopilotDriver::DriveToDestination()) {
      Say("The autopilot could not start: " + *error);
      return false;
    }
    Say("The autopilot takes the wheel");
    bool engineOn = false;
    const bool ended = StepUntil(
        [&] {
          VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
          if (car && car->engineRunning() && !engineOn) Say("The engine is running");
          engineOn = car && car->engineRunning();
          return cleared_ || failed_ || AutopilotDriver::State() == "gave up";
        },
        kLevelLimit);
    if (!ended) Say(fmt::format("Time is up after {:.0f} s", kLevelLimit));
    AutopilotDriver::Off();
    StepFor(kAfterLevel);
    // Home to the menu, where the next level is chosen.
    const int left = scenesOpened_;
    if (auto error = DemoMenu::BackToMenu()) {
      Say("Could not leave the level: " + *error);
      return false;
    }
    if (!StepUntil([&] { return scenesOpened_ > left && FindObjectOfType<MainMenuScript>(); }, kLoadLimit)) {
      Say("The main menu did not open");
      return false;
    }
    Frame();  // the menu's first frame
    return cleared_;
  }

  int frames() const { return frames_; }

 private:
  void Say(const std::string& text) const { std::printf("%8.2f s  %s\n", Time::time, text.c_str()); }

  // Once a level, when the car has come to rest in a bay that has lines (the precision bay
  // says so itself; the hard-parking spot and a career level's bay through the autopilot).
  void SayParkedInLines() {
    if (parkedSaid_) return;
    parkedSaid_ = true;
    Say("Parked inside the bay lines");
  }

  static bool LevelHasBayLines() {
    return FindObjectOfType<ParkingPrecisionFinalDestination>() || FindObjectOfType<ParkingFinalDestination>();
  }

  void Listen(const std::shared_ptr<GameEvent>& channel, std::function<void()> response) {
    if (!channel) return;
    auto listener = std::make_unique<GameEventListener>(channel);
    listener->AddTarget(std::move(response));
    listener->RegisterSelf();
    listeners_.push_back(std::move(listener));
  }

  void Frame() {
    game_.engine().Step(kFrame);
    ++frames_;
    // The autopilot's plan and outcome, from its log lines.
    for (const std::string& line : Debug::TextsSince(logMark_)) {
      if (line.starts_with("Autopilot: parked in ") && LevelHasBayLines()) SayParkedInLines();
      if (line.starts_with("Autopilot: ") && line != "Autopilot: off") Say(line);
    }
    logMark_ = Debug::Mark();
  }

  bool StepUntil(const std::function<bool()>& done, float seconds) {
    const double end = Time::unscaledTime + seconds;
    while (!done()) {
      if (Time::unscaledTime >= end) return false;
      Frame();
    }
    return true;
  }

  void StepFor(float seconds) {
    const double end = Time::unscaledTime + seconds;
    while (Time::unscaledTime < end) Frame();
  }

  GameHost& game_;
  GameAssets& assets_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<std::unique_ptr<GameEventListener>> listeners_;
  int frames_ = 0;
  size_t logMark_ = Debug::Mark();
  int scenesOpened_ = 0;
  bool cleared_ = false;
  bool failed_ = false;
  bool parkedSaid_ = false;
  bool firstRun_ = false;
  // The level being played: when it began, and the profile before it.
  double started_ = 0.0;
  int cashBefore_ = 0;
  std::map<std::string, int> before_;
};

}  // namespace

int RunDemo(const DemoOptions& options) {
  std::filesystem::path temp;
  HostOptions host;
  host.seed = options.seed;
  host.offline = true;
  if (options.dataDir.empty()) {
    char pattern[] = "/tmp/kerbside-demo-XXXXXX";
    if (!mkdtemp(pattern)) {
      std::fprintf(stderr, "kerbside demo: cannot make a temporary profile folder\n");
      return 1;
    }
    temp = pattern;
    host.dataDir = temp.string();
  } else {
    host.dataDir = options.dataDir;
  }
  Debug::SetSink(options.verbose ? stderr : nullptr);  // the timeline is the demo's output
  const size_t logStart = Debug::Captured().size();

  const auto wallStart = std::chrono::steady_clock::now();
  const int count = static_cast<int>(std::size(kDemoLevels));
  int cleared = 0;
  int frames = 0;
  int cash = 0;
  int score = 0;
  double gameTime = 0.0;
  {
    GameHost game(host);
    std::printf("Kerbside demo: through the main menu, as a new player, the autopilot plays the five easy\n"
                "parking levels, which open career, and the first career mission, buying the Saloon once the\n"
                "cash allows, on %s profile (%s).\n\n",
                temp.empty() ? "your" : "a fresh", game.dataDir().c_str());
    DemoRun run(game);
    if (run.Boot()) {
      int number = 0;
      for (int index : kDemoLevels) cleared += run.Play(index, ++number, count) ? 1 : 0;
    }
    frames = run.frames();
    cash = PlayerPrefsManager::GetCash();
    score = Prefs::GetInt("Score");
    gameTime = Time::time;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  int warnings = 0;
  int errors = 0;
  const auto& log = Debug::Captured();
  for (size_t i = logStart; i < log.size(); ++i) {
    warnings += log[i].level == LogLevel::Warning;
    errors += log[i].level == LogLevel::Error;
  }

  std::printf("\nSummary\n");
  std::printf("  Levels cleared  %d of %d\n", cleared, count);
  std::printf("  Cash            %d\n", cash);
  std::printf("  Score           %d\n", score);
  std::printf("  Frames          %d (%.1f s of game time)\n", frames, gameTime);
  std::printf("  Wall time       %.2f s, %.3f ms a frame\n", wall, frames ? wall * 1000.0 / frames : 0.0);
  std::printf("  Game log        %zu lines, %s, %s%s\n", log.size() - logStart, Plural(warnings, "warning", "warnings").c_str(),
              Plural(errors, "error", "errors").c_str(), options.verbose ? "" : " (--verbose shows it)");
  std::fflush(stdout);
  if (!temp.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
  }
  return cleared == count ? 0 : 1;
}

}  // namespace kerbside
