#pragma once
// The simulated ad network behind the three ad SDKs. No real network can be reached from
// here, so every load and every shown ad is played out locally: a load fills with the
// network's fill rate after its load delay, and a shown full-screen ad plays for its length
// and ends as the network's outcome says. All of it runs on real time, so ads play on while
// the game is paused, and every answer arrives at the start of a later frame, never inside
// the call that asked.
//
// Full-screen ads take the screen one at a time, in the order they were shown; the house-ad
// screen of the game draws the one playing and its close button calls PressClose (a close
// before the end is a skip). Banners that are loaded and shown are listed for the banner
// strip.
//
// The behaviour of each network comes from "ads.simulation" of the settings file:
//   {"fillRate": 1, "loadDelay": 0.5, "outcome": "completed", "adSeconds": 5,
//    "primary": {...}, "second": {...}, "video": {...}}
// where the top-level fields apply to every network and a network's own object overrides
// them. Tests and the scenario runner change it with SetBehaviour or Configure.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/adsdk/AdTypes.h"
#include "platform/adsdk/AdUnit.h"
#include "platform/engine/EngineSystem.h"

namespace kerbside {

class AdSimulation : public EngineSystem {
 public:
  struct Behaviour {
    float fillRate = 1.0f;   // chance that a load fills, 0 to 1
    float loadDelay = 0.5f;  // seconds from a load to its answer
    AdOutcome outcome = AdOutcome::Completed;
    float adSeconds = 5.0f;  // length of a full-screen ad
  };
  static constexpr float kMaxSeconds = 600.0f;

  // The ad currently on screen.
  struct Playing {
    AdNetwork network;
    AdFormat format;
    std::string placement;
    float length;
    float elapsed;
    float secondsLeft() const { return length > elapsed ? length - elapsed : 0.0f; }
  };

  // Reads "ads.simulation" of the settings file; a bad value is logged and the defaults kept.
  AdSimulation();
  ~AdSimulation() override;

  // The running engine's simulation, added to it when missing.
  static AdSimulation& Current();

  const Behaviour& behaviour(AdNetwork network) const { return behaviours_[Index(network)]; }
  void SetBehaviour(AdNetwork network, const Behaviour& behaviour);
  void SetBehaviourOfAll(const Behaviour& behaviour);
  // Applies settings in the form of "ads.simulation". Returns the error text of the first
  // bad value; nothing is changed then.
  std::optional<std::string> Configure(const nlohmann::json& settings);

  // --- what the SDKs ask of the network ---
  // An SDK was initialised with `id` (application or game id) and the player's consent.
  void RecordInitialise(AdNetwork network, const std::string& id, int consent);
  bool initialised(AdNetwork network) const { return inits_[Index(network)].done; }
  // The consent passed when the network was last initialised; nothing before that.
  std::optional<int> consent(AdNetwork network) const;
  int initialiseCount(AdNetwork network) const { return inits_[Index(network)].count; }

  // Starts loading `unit` (again); the answer comes after the network's load delay.
  void Load(const std::shared_ptr<AdUnit>& unit);
  // Full-screen ads: takes the screen, or waits for it; false when the ad is not loaded.
  // Banners: shown from now on, once loaded (returns whether it is loaded now).
  bool Show(const std::shared_ptr<AdUnit>& unit);
  // Banners only: no longer shown.
  void Hide(AdUnit& unit);

  // --- the screen ---
  std::optional<Playing> playing() const;
  size_t waiting() const { return queue_.size(); }
  bool isShowing() const { return current_ != nullptr; }
  // The close button of the house ad: closes the playing ad; before its end that is a skip.
  void PressClose();
  // A press on the playing ad itself.
  void PressAd();
  // Banners now on screen, the most recently shown last.
  std::vector<std::shared_ptr<const AdUnit>> VisibleBanners() const;
  // A press on the most recently shown visible banner.
  void PressBanner();

  // Settings, initialisations, the playing ad and the banners, for dumps and tests.
  nlohmann::json Inspect() const;

  void BeginFrame() override;

 private:
  struct PendingLoad {
    std::weak_ptr<AdUnit> unit;
    uint64_t token;
    double due;
  };
  struct Init {
    bool done = false;
    int count = 0;
    std::string id;
    int consent = 0;
  };

  static size_t Index(AdNetwork network) { return static_cast<size_t>(network); }
  void RunLoads(double now);
  void RunScreen(float dt);
  void StartNext();
  void Finish(AdUnit::State state);
  void RunBanners();
  std::vector<std::shared_ptr<AdUnit>> VisibleUnits() const;

  Behaviour behaviours_[3];
  Init inits_[3];
  std::mt19937 random_;
  std::vector<PendingLoad> loads_;
  std::deque<std::shared_ptr<AdUnit>> queue_;
  std::shared_ptr<AdUnit> current_;
  AdOutcome currentOutcome_ = AdOutcome::Completed;
  float currentLength_ = 0.0f;
  float elapsed_ = 0.0f;
  bool reachedEnd_ = false;  // the playing ad has played to its end
  std::vector<std::weak_ptr<AdUnit>> banners_;  // in the order they were shown
};

}  // namespace kerbside
