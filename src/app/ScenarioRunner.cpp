/*
 * Runs a script of JSON steps, one a line, against the current engine and writes one JSON answer
 * for each line that is not blank. Run reads the lines, RunLine parses each and hands it to
 * Execute, which picks the handler by the step's op, and Write prints the result. A bad line is
 * counted and answered with an error, and the script goes on. Frames advance through RunFrames,
 * which also applies the held driving inputs and, in real time, the pacing.
 */
#include "app/ScenarioRunner.h"

#include <fmt/format.h>

#include <map>
#include <thread>

#include "app/runner/ScriptReader.h"
#include "app/runner/StepFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleInput.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

using namespace runner;

namespace {

// Steps nest a list or two deep; anything deeper is refused while it is read, before the
// value is built, so that no hostile line costs more than its own length.
constexpr int kDeepestNesting = 8;

json ParseStep(std::string_view text) {
  // The parser reports the outermost bracket at depth 0, so eight nested levels pass and the ninth
  // opening, at depth 8, throws. Returning true keeps the value.
  auto limit = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kDeepestNesting) {
      throw StepError(fmt::format("nested deeper than {} levels of brackets; no step needs that", kDeepestNesting));
    }
    return true;
  };
  try {
    return json::parse(text, limit);
  } catch (const json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 26: syntax error ...":
    // the line is always 1 here, as a step is one line.
    std::string what = e.what();
    // Without the word "column" the search starts at npos and finds nothing, so the text after "]
    // " is taken instead. Both separators are two characters long, which is why 2 is added below
    // for either.
    size_t detail = what.find(": ", what.find("column"));
    detail = detail == std::string::npos ? what.find("] ") : detail;
    throw StepError(fmt::format("not JSON at column {}: {}", e.byte,
                                Cut(detail == std::string::npos ? what : what.substr(detail + 2))));
  } catch (const json::out_of_range& e) {
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
    std::string what = e.what();
    size_t open = what.find('\'');
    size_t close = what.rfind('\'');
    // With no quotes in the message both positions are npos, open < close is false and the number
    // stays empty.
    std::string number = open < close ? what.substr(open + 1, close - open - 1) : "";
    throw StepError(fmt::format("the number {} is out of range (numbers reach about 1.8e308)", Cut(number)));
  } catch (const json::exception& e) {
    std::string what = e.what();
    size_t bracket = what.find("] ");
    throw StepError("not JSON: " + Cut(bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

}  // namespace

// ---------------------------------------------------------------- running
// lines

ScenarioRunner::ScenarioRunner(std::ostream& out, float frameTime)
    : out_(out), frameTime_(frameTime), engine_(Engine::Current()), logMark_(Debug::Mark()) {}

ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::Boot() {
  SceneManager::LoadScene(0);
  RunFrames(1);
}

int ScenarioRunner::Run(std::istream& in) {
  ScriptReader reader(in);
  std::string text;
  for (ScriptReader::Result result; (result = reader.Next(text)) != ScriptReader::Result::End;) {
    if (result == ScriptReader::Result::Line) {
      RunLine(text);
    } else if (result == ScriptReader::Result::TooLong) {
      Refuse(fmt::format("longer than {} bytes (1 MiB); the line is skipped", ScriptReader::kLongestLine));
    } else if (result == ScriptReader::Result::NotText) {
      Refuse("holds a NUL byte, so the input is not a text script; nothing more is read");
    } else {
      Refuse("the script could not be read further (" + reader.error() + ")");
    }
    // Checked after the step's own answer is written, so a quitting step gives two lines, its
    // answer and then "quit", and the remaining script is not run.
    if (engine_.quitRequested()) {
      Write({{"ok", "quit"}});
      break;
    }
  }
  return exitStatus();
}

void ScenarioRunner::Refuse(const std::string& why) {
  // These lines never reach RunLine, so they are counted here; otherwise the line numbers in later
  // errors would fall behind the script.
  ++line_;
  ++errors_;
  Write({{"error", fmt::format("line {}: {}", line_, why)}});
}

// Returns the answer as the handler gave it, before Write tidies its numbers. A blank line still
// counts towards the line number but returns null and writes nothing.
json ScenarioRunner::RunLine(std::string_view text) {
  ++line_;
  if (line_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.find_first_not_of(" \t") == std::string_view::npos) return nullptr;

  json answer;
  try {
    json step = ParseStep(text);
    if (!step.is_object()) throw StepError("a step is a JSON object, got " + Echo(step));
    StepFields fields(step);
    const std::string op = fields.String("op");
    answer = Execute(fields, op);
  } catch (const std::exception& e) {
    // Whatever standard exception a handler throws ends here as an answer, so one failed step does
    // not stop the run, though it adds to the error count.
    ++errors_;
    answer = {{"error", fmt::format("line {}: {}", line_, e.what())}};
  }
  Write(answer);
  return answer;
}

void ScenarioRunner::Write(const json& answer) {
  // A copy, because TidyNumbers changes its argument in place and the caller still returns the
  // original.
  json tidy = answer;
  TidyNumbers(tidy);
  // "ok" or "error" leads the line, so a reader sees at once how the step went.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  for (const char* lead : {"ok", "error"}) {
    if (tidy.contains(lead)) line[lead] = tidy[lead];
  }
  // The remaining keys follow in the sorted order that json keeps; the lead key is already in the
  // line and is skipped.
  for (auto it = tidy.begin(); it != tidy.end(); ++it) {
    if (!line.contains(it.key())) line[it.key()] = it.value();
  }
  // Flushed at once, so that whoever reads the answers sees each as its step ends, even
  // if the run is killed or hangs later.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
}

json ScenarioRunner::Execute(StepFields& step, const std::string& op) {
  using Handler = json (ScenarioRunner::*)(StepFields&);
  // Built once, on the first step. A new op needs an entry here and a handler of the same
  // signature.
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
      {"type", &ScenarioRunner::Type},
      {"delete_pref", &ScenarioRunner::DeletePref},
      {"autopilot", &ScenarioRunner::Autopilot},
      {"ads", &ScenarioRunner::Ads},
      {"until", &ScenarioRunner::Until},
      {"dump", &ScenarioRunner::Dump},
  };
  auto it = kSteps.find(op);
  if (it == kSteps.end()) throw StepError(fmt::format("unknown op \"{}\"", Cut(op)));
  return (this->*it->second)(step);
}

void ScenarioRunner::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (realTime_) PaceFrame();
    RunFrame();
    // The frame in which quitting was asked for is finished, but no further one starts.
    if (engine_.quitRequested()) break;
  }
}

void ScenarioRunner::RunFrame() {
  // Before the step, so that a newly active vehicle has its inputs for this very frame.
  ApplyDrive();
  engine_.Step(frameTime_);
}

// Sleeps until a running deadline rather than for a fixed time, so a slow frame is made up by
// shorter waits. With 20 ms frames, one that takes 25 ms is followed by no sleep, and if the next
// takes 10 ms the wait after it is only 5 ms. The first call sets the deadline to now and does not
// wait.
void ScenarioRunner::PaceFrame() {
  using clock = std::chrono::steady_clock;
  const auto now = clock::now();
  const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frameTime_));
  // Far behind (a slow frame, a pause between steps): start counting again from now.
  if (!paceDeadline_ || now - *paceDeadline_ > frame * 10) paceDeadline_ = now;
  std::this_thread::sleep_until(*paceDeadline_);
  *paceDeadline_ += frame;
}

void ScenarioRunner::ApplyDrive() {
  if (!drive_) return;
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  // The inputs are written once for each newly active vehicle, not every frame, so later changes
  // to them by other code stand. New values in drive_ reach the same vehicle only after driven_
  // has stopped naming it.
  if (!vehicle || driven_ == vehicle) return;
  VehicleInput& in = vehicle->input();
  in.throttle = drive_->throttle;
  in.brake = drive_->brake;
  in.steer = drive_->steer;
  in.handbrake = drive_->handbrake;
  driven_ = Ref<VehicleController>(vehicle);
}

}  // namespace kerbside
