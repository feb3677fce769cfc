/*
 * Converts the ad enums to text, and network and outcome text back to enums. The parsers compare
 * against ToString's own results, so each spelling is written once and both directions agree.
 * Matching is exact: "no_fill" gives NoFill, while "No_Fill" gives nullopt.
 */
#include "platform/adsdk/AdTypes.h"

namespace kerbside {

std::string_view ToString(AdNetwork network) {
  switch (network) {
    case AdNetwork::Primary: return "primary";
    case AdNetwork::Second: return "second";
    case AdNetwork::Video: return "video";
  }
  // Reached only by a value outside the enum, such as one cast from an integer; the parsers do not
  // accept this text.
  return "unknown";
}

std::string_view ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "unknown";
}

std::string_view ToString(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Completed: return "completed";
    case AdOutcome::Skipped: return "skipped";
    case AdOutcome::ClosedEarly: return "closed_early";
    case AdOutcome::Failed: return "failed";
    case AdOutcome::NoFill: return "no_fill";
  }
  return "unknown";
}

std::string_view ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "unknown";
}

std::optional<AdNetwork> ParseAdNetwork(std::string_view text) {
  for (AdNetwork network : kAdNetworks) {
    if (text == ToString(network)) return network;
  }
  return std::nullopt;
}

std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
  // Listed by hand: an outcome added to the enum must be added here too, or its name will not
  // parse.
  for (AdOutcome outcome : {AdOutcome::Completed, AdOutcome::Skipped, AdOutcome::ClosedEarly, AdOutcome::Failed,
                            AdOutcome::NoFill}) {
    if (text == ToString(outcome)) return outcome;
  }
  return std::nullopt;
}

}  // namespace kerbside
