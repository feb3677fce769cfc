#pragma once
// Names shared by the three ad SDKs and their simulated network: which SDK, which kind of
// ad, where a banner sits, and how a simulated ad ends.

#include <optional>
#include <string>
#include <string_view>

namespace kerbside {

// The primary ad network, the second ad network and the video ad service.
enum class AdNetwork { Primary, Second, Video };
inline constexpr AdNetwork kAdNetworks[] = {AdNetwork::Primary, AdNetwork::Second, AdNetwork::Video};

enum class AdFormat { Banner, Interstitial, Rewarded };

enum class BannerPosition { Top, Bottom };

// A banner's size in pixels.
struct BannerSize {
  int width = 320;
  int height = 50;
  constexpr bool operator==(const BannerSize&) const = default;
};

// How the simulated player and network end a full-screen ad:
//   Completed    the ad plays to its end (a rewarded ad rewards), then closes
//   Skipped      the player closes it halfway
//   ClosedEarly  the ad's display goes away halfway without being closed (the app left)
//   Failed       the ad loads but cannot be shown
//   NoFill       no ad is ever loaded
enum class AdOutcome { Completed, Skipped, ClosedEarly, Failed, NoFill };

// The video ad service's answer when a shown placement ends.
enum class ShowResult { Failed, Skipped, Finished };

std::string_view ToString(AdNetwork network);
std::string_view ToString(AdFormat format);
std::string_view ToString(AdOutcome outcome);
std::string_view ToString(ShowResult result);
std::optional<AdNetwork> ParseAdNetwork(std::string_view text);
// "completed", "skipped", "closed_early", "failed", "no_fill".
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

}  // namespace kerbside
