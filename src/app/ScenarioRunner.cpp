#include "app/ScenarioRunner.h"

#include <fmt/format.h>

#include <map>

#include "app/runner/StepFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleInput.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

using namespace runner;

// ---------------------------------------------------------------- running
// lines

ScenarioRunner::ScenarioRunner(std::ostream& out, float frameTime)
    : out_(out), frameTime_(frameTime), engine_(Engine::Current()), logMark_(Debug::Mark()) {}

ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::Boot() {
  SceneManager::LoadScene(0);
  RunFrames(1);
}

int ScenarioRunner::Run(std::istream& in, bool flushEachStep) {
  flush_ = flushEachStep;
  std::string text;
  while (std::getline(in, text)) {
    RunLine(text);
    if (engine_.quitRequested()) {
      Write({{"ok", "quit"}});
      break;
    }
  }
  out_.flush();
  return exitStatus();
}

json ScenarioRunner::RunLine(std::string_view text) {
  ++line_;
  if (line_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.find_first_not_of(" \t") == std::string_view::npos) return nullptr;

  json answer;
  try {
    json step;
    try {
      step = json::parse(text);
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      size_t bracket = what.find("] ");
      throw StepError("not JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
    }
    if (!step.is_object()) throw StepError("a step is a JSON object, got " + step.dump());
    StepFields fields(step);
    const std::string op = fields.String("op");
    answer = Execute(fields, op);
  } catch (const std::exception& e) {
    ++errors_;
    answer = {{"error", fmt::format("line {}: {}", line_, e.what())}};
  }
  Write(answer);
  return answer;
}

void ScenarioRunner::Write(const json& answer) {
  json tidy = answer;
  TidyNumbers(tidy);
  // "ok" or "error" leads the line, so a reader sees at once how the step went.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  for (const char* lead : {"ok", "error"}) {
    if (tidy.contains(lead)) line[lead] = tidy[lead];
  }
  for (auto it = tidy.begin(); it != tidy.end(); ++it) {
    if (!line.contains(it.key())) line[it.key()] = it.value();
  }
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  if (flush_) out_.flush();
}

json ScenarioRunner::Execute(StepFields& step, const std::string& op) {
  using Handler = json (ScenarioRunner::*)(StepFields&);
  static const std::map<std::string, Handler, std::less<>> kSteps = {
      {"wait", &ScenarioRunner::Wait},
      {"frames", &ScenarioRunner::Frames},
      {"load", &ScenarioRunner::Load},
      {"call", &ScenarioRunner::Call},
      {"press", &ScenarioRunner::Press},
      {"pointer", &ScenarioRunner::Pointer},
      {"key", &ScenarioRunner::Key},
      {"drive", &ScenarioRunner::Drive},
      {"place", &ScenarioRunner::Place},
      {"set_pref", &ScenarioRunner::SetPref},
      {"delete_pref", &ScenarioRunner::DeletePref},
      {"autopilot", &ScenarioRunner::Autopilot},
      {"ads", &ScenarioRunner::Ads},
      {"dump", &ScenarioRunner::Dump},
  };
  auto it = kSteps.find(op);
  if (it == kSteps.end()) throw StepError(fmt::format("unknown op \"{}\"", op));
  return (this->*it->second)(step);
}

void ScenarioRunner::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    ApplyDrive();
    engine_.Step(frameTime_);
    if (engine_.quitRequested()) break;
  }
}

void ScenarioRunner::ApplyDrive() {
  if (!drive_) return;
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle || driven_ == vehicle) return;
  VehicleInput& in = vehicle->input();
  in.throttle = drive_->throttle;
  in.brake = drive_->brake;
  in.steer = drive_->steer;
  in.handbrake = drive_->handbrake;
  driven_ = Ref<VehicleController>(vehicle);
}

}  // namespace kerbside
