// The until step: frames paced to real time until something in the scene or the log
// holds, for scripts that wait on the world outside the game (a room server, a peer).

#include <chrono>
#include <functional>

#include "app/ScenarioRunner.h"
#include "app/runner/ScenePaths.h"
#include "app/runner/StepFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kerbside {

using namespace runner;

namespace {

// Both limits are seconds of real time on the steady clock, not game time.
constexpr double kDefaultTimeout = 10.0;
constexpr double kLongestTimeout = 600.0;

// The value at a dotted path of an inspected state, or nullptr.
const json* FieldAt(const json& state, const std::string& path) {
  const json* at = &state;
  // For "motor.rpm" the first round takes "motor" and moves start to 6, the second finds no
  // further dot and takes "rpm". The "<=" lets an empty last key, as in "motor.", be looked up as
  // well instead of being ignored. List elements cannot be named, as each step down needs an
  // object.
  for (size_t start = 0; start <= path.size();) {
    const size_t dot = path.find('.', start);
    const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at;
}

// The first object at `path` that is active, or nullptr.
GameObject* ActiveAt(const std::string& path) {
  for (GameObject* go : ObjectsAtPath(path)) {
    if (go->activeInHierarchy()) return go;
  }
  return nullptr;
}

}  // namespace

// The step is turned into a condition, holds, and a description for the timeout message, what; one
// loop then runs frames until the condition is met. The fields are checked while the condition is
// built, so a malformed step fails before a frame runs.
json ScenarioRunner::Until(StepFields& step) {
  const json* object = step.Optional("object");
  const json* log = step.Optional("log");
  const std::optional<double> timeoutField = step.OptionalNumber("timeout");
  const double timeout = timeoutField.value_or(kDefaultTimeout);
  if (!(timeout > 0.0 && timeout <= kLongestTimeout)) {
    throw StepError(fmt::format("\"timeout\" must be more than 0 and at most {} seconds, got {}", kLongestTimeout, timeout));
  }
  // The two negations are equal when both fields are given or both are missing, and either case is
  // refused.
  if (!object == !log) throw StepError("until waits for an \"object\" or a \"log\" line, one of the two");

  std::function<bool()> holds;
  std::string what;
  if (log) {
    if (!log->is_string() || log->get<std::string>().empty()) throw StepError("\"log\" must be a text");
    const std::string fragment = log->get<std::string>();
    // Marked when the step begins, so a matching line logged earlier does not end the wait.
    const size_t mark = Debug::Mark();
    holds = [fragment, mark] {
      for (const std::string& line : Debug::TextsSince(mark)) {
        if (line.find(fragment) != std::string::npos) return true;
      }
      return false;
    };
    what = fmt::format("a log line with \"{}\"", fragment);
  } else {
    if (!object->is_string()) throw StepError("\"object\" must be a string, got " + object->dump());
    const std::string path = object->get<std::string>();
    ObjectsAtPath(path);  // refuses a malformed path at once
    if (step.Optional("type")) {
      const std::string type = step.String("type");
      const std::string field = step.String("field");
      const json expected = step.Required("equals");
      // The object is looked up again at each check, because it may appear, vanish or be replaced
      // while frames run. A missing object, component or field means "not yet" and is no error.
      // The first component of the type decides, even if a later one would match. JSON equality
      // compares numbers by value, so 3 matches 3.0.
      holds = [path, type, field, expected] {
        GameObject* go = ActiveAt(path);
        if (!go) return false;
        for (const auto& c : go->components()) {
          if (c->TypeName() != type) continue;
          const json state = c->Inspect();
          const json* value = FieldAt(state, field);
          return value && *value == expected;
        }
        return false;
      };
      what = fmt::format("{} of {} on \"{}\" to be {}", field, type, path, expected.dump());
    } else {
      const json* activeField = step.Optional("active");
      if (activeField && !activeField->is_boolean()) throw StepError("\"active\" must be true or false");
      const bool active = activeField ? activeField->get<bool>() : true;
      // Waiting for "active": false is also met when no object exists at the path, not just when
      // the ones there are inactive.
      holds = [path, active] { return (ActiveAt(path) != nullptr) == active; };
      what = fmt::format("\"{}\" to be {}", path, active ? "active" : "gone or inactive");
    }
  }
  step.Finish();

  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  int frames = 0;
  // Drops a deadline left by an earlier step, so that the pacing of this wait does not start from
  // an old time.
  paceDeadline_.reset();
  // The condition is tested before the first frame and before the timeout: one that holds already
  // answers with 0 frames, and one met by the last frame in time still succeeds.
  while (!holds()) {
    const double waited = std::chrono::duration<double>(clock::now() - started).count();
    // Time is checked between frames, so a slow frame can carry the wait somewhat past the limit.
    if (waited >= timeout) {
      throw StepError(fmt::format("timed out after {} s ({} frames) waiting for {}", timeout, frames, what));
    }
    PaceFrame();
    RunFrame();
    ++frames;
    // A requested quit ends the wait with the ordinary answer instead of running on to the
    // timeout.
    if (engine_.quitRequested()) break;
  }
  const double waited = std::chrono::duration<double>(clock::now() - started).count();
  return {{"ok", "until"}, {"frames", frames}, {"time", Time::time}, {"waited", waited}};
}

}  // namespace kerbside
