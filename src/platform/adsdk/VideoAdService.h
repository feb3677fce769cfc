#pragma once
// The video ad service's SDK: started with a game id, it keeps one ad ready per placement
// ("video", a skippable video, and "rewardedVideo"; "ads.videoService.placements" of the
// settings file may name others) and fills a placement again after each show. Show takes an
// optional callback that hears how the ad ended.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"
#include "platform/engine/EngineSystem.h"

namespace kerbside {

class VideoAdService : public EngineSystem {
 public:
  using ShowCallback = std::function<void(ShowResult)>;

  VideoAdService();
  ~VideoAdService() override;

  // Starts the service, or starts it again: every placement that holds no ad loads one.
  static void Initialize(const std::string& gameId, bool testMode, int consent);
  static bool isInitialized();
  static bool IsReady(const std::string& placementId);
  // Shows the placement's ad. Without a ready ad the callback hears Failed at once.
  static void Show(const std::string& placementId, ShowCallback callback = {});
  // True while one of the service's ads is on screen or waiting for it.
  static bool isShowing();

  // The running engine's service, added to it when missing.
  static VideoAdService& Current();
  const std::vector<std::string>& placementIds() const { return placementIds_; }
  bool testMode() const { return testMode_; }

 private:
  class Placement;

  Placement* Find(const std::string& placementId);

  std::vector<std::string> placementIds_;
  std::map<std::string, std::unique_ptr<Placement>, std::less<>> placements_;
  bool initialized_ = false;
  bool testMode_ = false;
};

}  // namespace kerbside
