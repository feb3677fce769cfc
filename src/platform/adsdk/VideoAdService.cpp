/*
 * Keeps a Placement per configured id and routes the static calls to the one service held by the
 * running engine. Initialize creates the placements and asks them to fill. Show hands its callback
 * to a placement, and the ad's end comes back through Closed, DisplayLost or ShowFailed into End,
 * which asks for a refill and then answers the callback. Before Initialize there are no
 * placements, so IsReady is false and Show answers Failed.
 */
#include "platform/adsdk/VideoAdService.h"

#include "platform/adsdk/AdHandle.h"
#include "platform/adsdk/AdSimulation.h"
#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace kerbside {

// One placement: its ad, and the callback of the show in progress.
class VideoAdService::Placement : public AdHandle {
 public:
  // Only the exact id "rewardedVideo" makes a rewarded ad; a configured id such as "bonus" becomes
  // an interstitial.
  explicit Placement(const std::string& id)
      : AdHandle(AdNetwork::Video, id == "rewardedVideo" ? AdFormat::Rewarded : AdFormat::Interstitial, id) {}

  void Fill() {
    if (unit().state != AdUnit::State::Loading && !IsLoaded() && !onScreen()) StartLoad();
  }
  bool onScreen() { return unit().state == AdUnit::State::Queued || unit().state == AdUnit::State::Showing; }
  bool Play(ShowCallback callback) {
    if (!StartShow()) return false;
    // Stored only after the show was accepted, so a refused Show leaves the callback of a show in
    // progress alone.
    callback_ = std::move(callback);
    return true;
  }

 protected:
  void Closed(bool watchedToEnd) override { End(watchedToEnd ? ShowResult::Finished : ShowResult::Skipped); }
  void DisplayLost() override { End(ShowResult::Skipped); }
  void ShowFailed(const std::string& error) override {
    Debug::LogWarning("Video ad service: the \"" + placement() + "\" ad could not be shown: " + error);
    End(ShowResult::Failed);
  }

 private:
  void End(ShowResult result) {
    // Emptied before the call, so a callback that shows this placement again can store its
    // successor without End wiping it.
    ShowCallback callback = std::move(callback_);
    callback_ = nullptr;
    Fill();  // the service fills the placement again by itself
    if (callback) callback(result);
  }

  ShowCallback callback_;
};

VideoAdService::VideoAdService() {
  if (const nlohmann::json* listed = Config::Find("ads.videoService.placements"); listed && listed->is_array()) {
    for (const auto& id : *listed) {
      // A list of "video", "" and 7 keeps just "video"; with no usable entry the two default ids
      // apply.
      if (id.is_string() && !id.get<std::string>().empty()) placementIds_.push_back(id.get<std::string>());
    }
  }
  if (placementIds_.empty()) placementIds_ = {"video", "rewardedVideo"};
}

// Defined here because destroying the unique_ptrs needs the complete Placement, which the header
// only declares.
VideoAdService::~VideoAdService() = default;

VideoAdService& VideoAdService::Current() {
  Engine& engine = Engine::Current();
  if (VideoAdService* found = engine.FindSystem<VideoAdService>()) return *found;
  return engine.AddSystem<VideoAdService>();
}

VideoAdService::Placement* VideoAdService::Find(const std::string& placementId) {
  auto it = placements_.find(placementId);
  return it == placements_.end() ? nullptr : it->second.get();
}

void VideoAdService::Initialize(const std::string& gameId, bool testMode, int consent) {
  VideoAdService& self = Current();
  AdSimulation::Current().RecordInitialise(AdNetwork::Video, gameId, consent);
  self.initialized_ = true;
  self.testMode_ = testMode;
  for (const std::string& id : self.placementIds_) {
    auto& placement = self.placements_[id];
    if (!placement) placement = std::make_unique<Placement>(id);
    placement->Fill();
  }
}

bool VideoAdService::isInitialized() { return Current().initialized_; }

bool VideoAdService::IsReady(const std::string& placementId) {
  Placement* placement = Current().Find(placementId);
  return placement && placement->IsLoaded();
}

void VideoAdService::Show(const std::string& placementId, ShowCallback callback) {
  Placement* placement = Current().Find(placementId);
  // Play gets a copy, so the callback is still intact for the Failed answer below.
  if (placement && placement->Play(callback)) return;
  Debug::LogWarning("Video ad service: placement \"" + placementId + "\" has no ad ready");
  if (callback) callback(ShowResult::Failed);
}

bool VideoAdService::isShowing() {
  for (const auto& [id, placement] : Current().placements_) {
    if (placement->onScreen()) return true;
  }
  return false;
}

}  // namespace kerbside
