/*
 * Plays out ad loads and shows frame by frame. Load and Show mostly record work on a unit;
 * BeginFrame then answers the loads that are due, advances the one full-screen ad and reports
 * banner impressions. A unit's state carries it from loading to loaded, queued, showing and shown,
 * and decides which requests are accepted. Callbacks may dispose an ad or ask for another, so
 * state is updated before they run, the listener is checked again after them, and lists are not
 * walked while callbacks can change them.
 */
#include "platform/adsdk/AdSimulation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace kerbside {
namespace {

constexpr const char* kNoFill = "No fill";
constexpr const char* kCannotShow = "The ad could not be shown";

// Reads the fields of one settings object into `b`; returns the first error.
std::optional<std::string> ReadBehaviour(const nlohmann::json& j, const std::string& where,
                                         AdSimulation::Behaviour& b) {
  // A missing field returns no error and leaves `out` alone, which is what lets settings be
  // layered. With `openLow` the lower bound itself is refused, so adSeconds 0 is an error while
  // loadDelay 0 is accepted.
  auto number = [&](const char* name, float lo, float hi, bool openLow, float& out) -> std::optional<std::string> {
    auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    if (!it->is_number()) return fmt::format("{}{} must be a number, got {}", where, name, it->dump());
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi || (openLow && v == lo)) {
      return fmt::format("{}{} must be {} {} and at most {}, got {}", where, name, openLow ? "above" : "at least", lo,
                         hi, it->dump());
    }
    out = static_cast<float>(v);
    return std::nullopt;
  };
  if (auto e = number("fillRate", 0.0f, 1.0f, false, b.fillRate)) return e;
  if (auto e = number("loadDelay", 0.0f, AdSimulation::kMaxSeconds, false, b.loadDelay)) return e;
  if (auto e = number("adSeconds", 0.0f, AdSimulation::kMaxSeconds, true, b.adSeconds)) return e;
  if (auto it = j.find("outcome"); it != j.end()) {
    std::optional<AdOutcome> outcome = it->is_string() ? ParseAdOutcome(it->get<std::string>()) : std::nullopt;
    if (!outcome) {
      return fmt::format("{}outcome must be completed, skipped, closed_early, failed or no_fill, got {}", where,
                         it->dump());
    }
    b.outcome = *outcome;
  }
  return std::nullopt;
}

nlohmann::json ToJson(const AdSimulation::Behaviour& b) {
  return {{"fillRate", b.fillRate}, {"loadDelay", b.loadDelay}, {"outcome", ToString(b.outcome)},
          {"adSeconds", b.adSeconds}};
}

}  // namespace

// The generator starts from a configured seed, 1 by default, so the same sequence of loads draws
// the same fills on each run.
AdSimulation::AdSimulation() : random_(static_cast<unsigned>(Config::GetInt("ads.simulation.seed", 1))) {
  if (const nlohmann::json* settings = Config::Find("ads.simulation")) {
    if (auto error = Configure(*settings)) {
      Debug::LogError("Ads: the settings file's ads.simulation is refused (" + *error + "); using the defaults");
    }
  }
}

AdSimulation::~AdSimulation() = default;

AdSimulation& AdSimulation::Current() {
  Engine& engine = Engine::Current();
  if (AdSimulation* found = engine.FindSystem<AdSimulation>()) return *found;
  return engine.AddSystem<AdSimulation>();
}

void AdSimulation::SetBehaviour(AdNetwork network, const Behaviour& behaviour) {
  behaviours_[Index(network)] = behaviour;
}

void AdSimulation::SetBehaviourOfAll(const Behaviour& behaviour) {
  for (AdNetwork network : kAdNetworks) SetBehaviour(network, behaviour);
}

std::optional<std::string> AdSimulation::Configure(const nlohmann::json& settings) {
  if (!settings.is_object()) return "the ad simulation settings must be an object, got " + settings.dump();
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    static const char* kKnown[] = {"fillRate", "loadDelay", "outcome", "adSeconds", "seed", "primary", "second", "video"};
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
        std::end(kKnown)) {
      return "unknown field \"" + it.key() + "\"";
    }
  }
  // All changes are made on copies and stored only after every network has passed, so an error in
  // the last one leaves the first untouched. For example, {"fillRate": 1, "video": {"fillRate":
  // 0}} gives video 0 and the other networks 1, because a network's own object is read after the
  // top level.
  Behaviour next[3];
  for (AdNetwork network : kAdNetworks) {
    // Fields given at the top apply to every network; the rest stay as they are.
    Behaviour& b = next[Index(network)];
    b = behaviours_[Index(network)];
    if (auto e = ReadBehaviour(settings, "", b)) return e;
    auto own = settings.find(std::string(ToString(network)));
    if (own == settings.end()) continue;
    if (!own->is_object()) return fmt::format("{} must be an object, got {}", ToString(network), own->dump());
    if (auto e = ReadBehaviour(*own, std::string(ToString(network)) + ".", b)) return e;
  }
  for (AdNetwork network : kAdNetworks) behaviours_[Index(network)] = next[Index(network)];
  return std::nullopt;
}

// ---------------------------------------------------------------- initialisation

void AdSimulation::RecordInitialise(AdNetwork network, const std::string& id, int consent) {
  // A repeated initialisation replaces the id and consent and raises the count.
  Init& init = inits_[Index(network)];
  init.done = true;
  ++init.count;
  init.id = id;
  init.consent = consent;
}

std::optional<int> AdSimulation::consent(AdNetwork network) const {
  const Init& init = inits_[Index(network)];
  if (!init.done) return std::nullopt;
  return init.consent;
}

// ---------------------------------------------------------------- loading

void AdSimulation::Load(const std::shared_ptr<AdUnit>& unit) {
  if (!unit) return;
  if (unit->state == AdUnit::State::Queued || unit->state == AdUnit::State::Showing) return;  // busy on screen
  unit->state = AdUnit::State::Loading;
  unit->impressionSent = false;
  const double due = Time::unscaledTime + behaviour(unit->network).loadDelay;
  // The new token makes any earlier pending load of this unit stale. If a unit is loaded twice,
  // the entries carry tokens 1 and 2, and RunLoads answers only the second, so the delay restarts.
  // The list holds units weakly, so a pending load does not keep a destroyed ad alive.
  loads_.push_back({unit, ++unit->loadToken, due});
}

void AdSimulation::RunLoads(double now) {
  // Due loads are moved out before any is answered, because a callback may call Load and grow
  // `loads_`. A load requested there waits for a later frame, even with no delay.
  std::vector<PendingLoad> due;
  std::erase_if(loads_, [&](const PendingLoad& load) {
    if (load.due > now + 1e-9) return false;
    due.push_back(load);
    return true;
  });
  for (const PendingLoad& load : due) {
    std::shared_ptr<AdUnit> unit = load.unit.lock();
    if (!unit || unit->loadToken != load.token || unit->state != AdUnit::State::Loading) continue;
    const Behaviour& b = behaviour(unit->network);
    bool filled = b.outcome != AdOutcome::NoFill && b.fillRate > 0.0f;
    // A number is drawn only for rates strictly between 0 and 1, so certain results do not advance
    // the random sequence. At rate 0.3 a draw of 0.25 fills and 0.3 does not.
    if (filled && b.fillRate < 1.0f) filled = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < b.fillRate;
    // The state changes before the listener hears of it, so a Loaded callback can call Show at
    // once and be accepted.
    unit->state = filled ? AdUnit::State::Loaded : AdUnit::State::LoadFailed;
    if (!unit->events) continue;
    if (filled) {
      unit->events->Loaded();
    } else {
      unit->events->LoadFailed(kNoFill);
    }
  }
}

// ---------------------------------------------------------------- showing

bool AdSimulation::Show(const std::shared_ptr<AdUnit>& unit) {
  if (!unit) return false;
  if (unit->format == AdFormat::Banner) {
    // Shown from now on; it appears once it has loaded.
    unit->wantShown = true;
    // The unit's old entry is dropped before it is appended again, so showing a banner again makes
    // it the most recent without listing it twice.
    std::erase_if(banners_, [&](const std::weak_ptr<AdUnit>& b) { return b.expired() || b.lock() == unit; });
    banners_.push_back(unit);
    return unit->loaded();
  }
  if (!unit->loaded()) return false;
  // Leaving the loaded state makes a second Show of the same ad return false, so a unit cannot be
  // queued twice.
  unit->state = AdUnit::State::Queued;
  queue_.push_back(unit);
  return true;
}

void AdSimulation::Hide(AdUnit& unit) { unit.wantShown = false; }

std::optional<AdSimulation::Playing> AdSimulation::playing() const {
  if (!current_) return std::nullopt;
  return Playing{current_->network, current_->format, current_->placement, currentLength_, elapsed_};
}

void AdSimulation::StartNext() {
  // Disposed ads and ads whose outcome is failed never take the screen, so the loop goes on until
  // one starts or the queue is empty. Outcome and length are copied at the start, so later
  // settings do not alter an ad already playing.
  while (!current_ && !queue_.empty()) {
    std::shared_ptr<AdUnit> unit = std::move(queue_.front());
    queue_.pop_front();
    if (!unit->events) continue;  // disposed while it waited
    const Behaviour& b = behaviour(unit->network);
    if (b.outcome == AdOutcome::Failed) {
      unit->state = AdUnit::State::Shown;
      unit->events->ShowFailed(kCannotShow);
      continue;
    }
    current_ = unit;
    currentOutcome_ = b.outcome;
    currentLength_ = b.adSeconds;
    elapsed_ = 0.0f;
    reachedEnd_ = false;
    unit->state = AdUnit::State::Showing;
    unit->events->Opened();
    // Each callback may dispose the ad and clear its listener, hence the check before every
    // further event.
    if (unit->events) unit->events->Impression();
    if (unit->events) unit->events->Started();
  }
}

void AdSimulation::Finish(AdUnit::State state) {
  // The screen is freed before the caller sends the closing event, so a callback there sees no ad
  // playing and can load this unit again. An ad it shows waits for the next StartNext.
  std::shared_ptr<AdUnit> unit = std::move(current_);
  current_.reset();
  unit->state = state;
}

void AdSimulation::RunScreen(float dt) {
  StartNext();
  if (!current_) return;
  elapsed_ += dt;
  // Skipped and closed-early ads end halfway: a 5 s ad ends once 2.5 s have passed. The first
  // reports Closed with false, the second reports DisplayLost and no Closed.
  const float half = currentLength_ * 0.5f;
  // This copy keeps the unit alive after Finish lets go of `current_`.
  std::shared_ptr<AdUnit> unit = current_;
  switch (currentOutcome_) {
    case AdOutcome::Skipped:
      if (elapsed_ >= half) PressClose();
      break;
    case AdOutcome::ClosedEarly:
      if (elapsed_ >= half) {
        Finish(AdUnit::State::Shown);
        if (unit->events) unit->events->DisplayLost();
      }
      break;
    default:  // played to its end, then it closes
      if (elapsed_ >= currentLength_ - 1e-6f) {
        reachedEnd_ = true;
        // The reward is sent before Closed, so a listener already knows of it when the ad closes.
        if (unit->format == AdFormat::Rewarded && unit->events) unit->events->Rewarded();
        // The reward callback may itself have closed the ad; without this test a second close
        // could be attempted.
        if (current_ == unit) PressClose();
      }
      break;
  }
}

void AdSimulation::PressClose() {
  if (!current_) return;
  std::shared_ptr<AdUnit> unit = current_;
  Finish(AdUnit::State::Shown);
  if (unit->events) unit->events->Closed(reachedEnd_);
}

void AdSimulation::PressAd() {
  if (current_ && current_->events) current_->events->Clicked();
}

// ---------------------------------------------------------------- banners

std::vector<std::shared_ptr<AdUnit>> AdSimulation::VisibleUnits() const {
  std::vector<std::shared_ptr<AdUnit>> visible;
  for (const auto& weak : banners_) {
    std::shared_ptr<AdUnit> unit = weak.lock();
    // Requiring a listener here is what lets PressBanner call `events` without a check of its own.
    if (unit && unit->events && unit->wantShown && unit->loaded() && !unit->ownerGone()) visible.push_back(unit);
  }
  return visible;
}

std::vector<std::shared_ptr<const AdUnit>> AdSimulation::VisibleBanners() const {
  std::vector<std::shared_ptr<AdUnit>> units = VisibleUnits();
  return {units.begin(), units.end()};
}

void AdSimulation::PressBanner() {
  std::vector<std::shared_ptr<AdUnit>> visible = VisibleUnits();
  if (!visible.empty()) visible.back()->events->Clicked();
}

void AdSimulation::RunBanners() {
  // Removing expired entries first guarantees that lock() gives a unit in the loop below.
  std::erase_if(banners_, [](const std::weak_ptr<AdUnit>& b) { return b.expired(); });
  // Impressions are gathered first and sent afterwards, because a callback may show a banner and
  // so change `banners_` during the walk. The flag on the unit limits it to one impression per
  // load.
  std::vector<std::shared_ptr<AdUnit>> firstSeen;
  for (const auto& weak : banners_) {
    std::shared_ptr<AdUnit> unit = weak.lock();
    if (unit->ownerGone()) unit->wantShown = false;  // the scene that held it is gone
    if (unit->events && unit->wantShown && unit->loaded() && !unit->impressionSent) {
      unit->impressionSent = true;
      firstSeen.push_back(unit);
    }
  }
  for (const auto& unit : firstSeen) {
    if (unit->events) unit->events->Impression();
  }
}

// ---------------------------------------------------------------- the frame

void AdSimulation::BeginFrame() {
  // Loads come first so that an ad shown from its Loaded callback can start, and a banner just
  // filled can report its impression, within the same frame.
  RunLoads(Time::unscaledTime);
  RunScreen(Time::unscaledDeltaTime);
  RunBanners();
}

nlohmann::json AdSimulation::Inspect() const {
  nlohmann::json j = nlohmann::json::object();
  for (AdNetwork network : kAdNetworks) {
    nlohmann::json n = ToJson(behaviour(network));
    const Init& init = inits_[Index(network)];
    n["initialised"] = init.done;
    // Null marks a network not yet initialised, which a plain 0 could not be told apart from a
    // consent of 0.
    n["consent"] = init.done ? nlohmann::json(init.consent) : nlohmann::json(nullptr);
    j[std::string(ToString(network))] = n;
  }
  j["showing"] = nullptr;
  if (auto p = playing()) {
    j["showing"] = {{"network", ToString(p->network)}, {"format", ToString(p->format)}, {"placement", p->placement},
                    {"secondsLeft", p->secondsLeft()}};
  }
  j["waiting"] = queue_.size();
  nlohmann::json banners = nlohmann::json::array();
  for (const auto& unit : VisibleBanners()) {
    banners.push_back({{"network", ToString(unit->network)},
                       {"placement", unit->placement},
                       {"position", unit->position == BannerPosition::Top ? "top" : "bottom"},
                       {"size", {unit->size.width, unit->size.height}}});
  }
  j["banners"] = banners;
  return j;
}

}  // namespace kerbside
