// The "ads" step: how the simulated ad networks behave from now on, and what they show.

#include <string>

#include "app/ScenarioRunner.h"
#include "app/runner/StepFields.h"
#include "platform/adsdk/AdSimulation.h"

namespace kerbside {

using runner::Cut;
using runner::Echo;

json ScenarioRunner::Ads(StepFields& step) {
  const json* network = step.Optional("network");
  const json* fill = step.Optional("fill");
  const json* delay = step.Optional("delay");
  const json* outcome = step.Optional("outcome");
  const json* seconds = step.Optional("seconds");
  step.Finish();

  // The step's fields in the form of the settings file's "ads.simulation".
  json behaviour = json::object();
  if (fill) behaviour["fillRate"] = *fill;
  if (delay) behaviour["loadDelay"] = *delay;
  if (outcome) behaviour["outcome"] = *outcome;
  if (seconds) behaviour["adSeconds"] = *seconds;
  json settings = behaviour;
  if (network) {
    if (!network->is_string()) throw StepError("\"network\" must be a string, got " + Echo(*network));
    const std::string name = network->get<std::string>();
    if (name != "all") {
      if (!ParseAdNetwork(name)) throw StepError("\"network\" must be primary, second, video or all, got \"" + Cut(name) + "\"");
      settings = {{name, behaviour}};
    }
  }
  AdSimulation& ads = AdSimulation::Current();
  if (auto error = ads.Configure(settings)) throw StepError(Cut(*error));
  return {{"ok", "ads"}, {"ads", ads.Inspect()}};
}

}  // namespace kerbside
