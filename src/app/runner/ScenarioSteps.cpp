// The scenario steps that drive the game: waiting, loading, calls, presses,
// keys, driving, placing, preferences and the autopilot.

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/runner/ScenePaths.h"
#include "app/runner/StepFields.h"
#include "content/AutopilotDriver.h"
#include "platform/device/Device.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleInput.h"

namespace kerbside {

using namespace runner;

namespace {

// Farther than any level reaches; beyond it the physics loses its precision.
constexpr double kFarthestPlace = 100000.0;

// Frames of `frameTime` covering `seconds` of real time.
int FramesFor(double seconds, float frameTime) {
  // The small subtraction keeps rounding from adding a frame: 0.02 as a float is slightly less
  // than 0.02, so 1 s / 0.02 gives about 50.000001, which ceil alone would make 51 instead of 50.
  // The clamp comes before the cast because converting a double beyond the int range is undefined,
  // and it also keeps 0 seconds at 0 frames.
  return static_cast<int>(std::clamp(std::ceil(seconds / frameTime - 1e-4), 0.0, double{INT_MAX}));
}

// The most frames one wait or frames step runs: a day of game time.
int MostFrames(float frameTime) { return FramesFor(ScenarioRunner::kLongestWait, frameTime); }

// A missing field counts as 0, which lies within each range used here. The range test is written
// as a negated "inside" so that NaN, which fails both comparisons, is refused too.
float InRange(std::optional<double> value, const char* name, float lo, float hi) {
  if (!value) return 0.0f;
  if (!(*value >= lo && *value <= hi))
    throw StepError(fmt::format("\"{}\" must be between {} and {}, got {}", name, lo, hi, *value));
  return static_cast<float>(*value);
}

}  // namespace

json ScenarioRunner::Wait(StepFields& step) {
  double seconds = step.Number("seconds");
  step.Finish();
  // The negated comparison also catches NaN, which "seconds < 0" would let through.
  if (!(seconds >= 0.0) || !std::isfinite(seconds))
    throw StepError(fmt::format("\"seconds\" must be 0 or more, got {}", seconds));
  if (seconds > ScenarioRunner::kLongestWait) {
    throw StepError(fmt::format("\"seconds\" must be at most {} (a day of game time), got {}",
                                ScenarioRunner::kLongestWait, seconds));
  }
  int frames = FramesFor(seconds, frameTime_);
  RunFrames(frames);
  return {{"ok", "wait"}, {"frames", frames}, {"time", Time::time}};
}

json ScenarioRunner::Frames(StepFields& step) {
  int frames = step.Integer("n");
  step.Finish();
  if (frames < 0) throw StepError(fmt::format("\"n\" must be 0 or more, got {}", frames));
  // The limit is worked out from the frame time by the same rounding as in Wait, so both steps
  // allow the same stretch of game time whatever the frame rate.
  if (frames > MostFrames(frameTime_)) {
    throw StepError(fmt::format("\"n\" must be at most {} (a day of game time at {} s a frame), got {}",
                                MostFrames(frameTime_), frameTime_, frames));
  }
  RunFrames(frames);
  return {{"ok", "frames"}, {"frames", frames}, {"time", Time::time}};
}

json ScenarioRunner::Load(StepFields& step) {
  int scene = step.Integer("scene");
  step.Finish();
  // The index is checked against the build settings first, so a wrong one fails as a step error
  // before any load is requested.
  if (!engine_.buildSettings().Find(scene))
    throw StepError(fmt::format("there is no scene with build index {}", scene));
  SceneManager::LoadScene(scene);
  RunFrames(1);  // the load lands at the end of this frame
  return {{"ok", "load"}, {"scene", scene}, {"frames", 1}, {"time", Time::time}};
}

json ScenarioRunner::Call(StepFields& step) {
  const std::string type = step.String("type");
  const std::string method = step.String("method");
  std::vector<BoundValue> args;
  if (const json* list = step.Optional("args")) {
    if (!list->is_array()) throw StepError("\"args\" must be a list, got " + Echo(*list));
    // The position goes along so that a refused argument can be named in the error, counted from
    // 1.
    for (size_t i = 0; i < list->size(); ++i) args.push_back(ToBoundValue((*list)[i], i));
  }
  step.Finish();
  // Type, operation and target are checked in that order, so the error names the first thing that
  // is wrong. For an unknown operation it also lists those the type does have.
  if (!BindingTable::HasType(type)) throw StepError(fmt::format("unknown type \"{}\"", Cut(type)));
  if (!BindingTable::Find(type, method)) {
    std::vector<std::string> known = BindingTable::Operations(type);
    throw StepError(fmt::format("{} has no bound operation \"{}\" (it has: {})", type, Cut(method),
                                known.empty() ? "none" : fmt::format("{}", fmt::join(known, ", "))));
  }
  Component* target = nullptr;
  // With several components of the type, the first that is not waiting to be destroyed receives
  // the call; the answer gives its path, so the script can see which one it was.
  for (Component* c : engine_.FindComponentsByTypeName(type)) {
    if (!c->destroyRequested()) {
      target = c;
      break;
    }
  }
  if (!target) throw StepError(fmt::format("no active {} in the open scenes", type));
  // The error may repeat an argument of the script.
  if (auto error = BindingTable::Call(*target, method, args)) throw StepError(Cut(*error));
  return {{"ok", "call"}, {"type", type}, {"method", method}, {"object", PathOf(target->gameObject())}};
}

json ScenarioRunner::Press(StepFields& step) {
  GameObject& go = ObjectAt(step.String("object"));
  step.Finish();
  // The answer, with the object's path, is built before the click happens. A click that renames or
  // moves the object therefore does not change the name reported.
  return Act(go, PointerAction::Click, {{"ok", "press"}, {"object", PathOf(go)}});
}

json ScenarioRunner::Pointer(StepFields& step) {
  GameObject& go = ObjectAt(step.String("object"));
  bool down = step.Bool("down");
  step.Finish();
  return Act(go, down ? PointerAction::Down : PointerAction::Up,
             {{"ok", "pointer"}, {"object", PathOf(go)}, {"down", down}});
}

json ScenarioRunner::Key(StepFields& step) {
  const std::string key = step.String("key");
  step.Finish();
  if (key != "back") throw StepError(fmt::format("unknown key \"{}\" (known: back)", Cut(key)));
  Device* device = engine_.FindSystem<Device>();
  if (!device) throw StepError("the game has no device to press keys on");
  device->PressBackKey();
  return {{"ok", "key"}, {"key", key}};
}

// Each drive step replaces the whole input, because omitted fields become 0: after {"brake": 1}, a
// step with just {"throttle": 0.5} also releases the brake and centres the steering. The fields
// are read and checked before anything changes, so a value out of range leaves the autopilot and
// the previous input as they were.
json ScenarioRunner::Drive(StepFields& step) {
  DriveInput input;
  input.throttle = InRange(step.OptionalNumber("throttle"), "throttle", 0.0f, 1.0f);
  input.brake = InRange(step.OptionalNumber("brake"), "brake", 0.0f, 1.0f);
  input.steer = InRange(step.OptionalNumber("steer"), "steer", -1.0f, 1.0f);
  input.handbrake = InRange(step.OptionalNumber("handbrake"), "handbrake", 0.0f, 1.0f);
  step.Finish();
  if (AutopilotDriver::State() != "off") AutopilotDriver::Off();  // the script takes the wheel
  drive_ = input;
  // Cleared before ApplyDrive so that the vehicle reported below is one found by this call and not
  // one left from an earlier step. If none is found, the answer has a null "vehicle" and the step
  // still succeeds, with the input kept in drive_.
  driven_.reset();
  ApplyDrive();
  json answer = {{"ok", "drive"}, {"vehicle", nullptr}};
  if (VehicleController* vehicle = driven_.get()) answer["vehicle"] = PathOf(vehicle->gameObject());
  return answer;
}

json ScenarioRunner::Place(StepFields& step) {
  GameObject& go = Target(step.String("object"));
  const json& position = step.Required("position");
  if (!position.is_array() || position.size() != 3 || !position[0].is_number() || !position[1].is_number() ||
      !position[2].is_number()) {
    throw StepError("\"position\" must be [x, y, z], got " + Echo(position));
  }
  std::optional<double> yaw = step.OptionalNumber("yaw");
  step.Finish();
  // The limit is tested on the doubles of the script, before they are narrowed to float. Exactly
  // 100000 on an axis is still accepted; each axis is tested by itself, not the distance from the
  // origin.
  for (const json& coordinate : position) {
    if (std::abs(coordinate.get<double>()) > kFarthestPlace) {
      throw StepError(
          fmt::format("\"position\" must stay within {} m of the origin, got {}", kFarthestPlace, Echo(position)));
    }
  }
  if (yaw && std::abs(*yaw) > 1e6) throw StepError(fmt::format("\"yaw\" is out of range: {}", *yaw));
  const Vector3 at{position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
  Transform& t = go.transform();
  // Giving a yaw sets the whole rotation, with pitch and roll at 0, so an overturned car is put
  // upright. Without a yaw the object keeps the rotation it had.
  if (yaw) {
    t.SetPositionAndRotation(at, Quat::Euler(0.0f, static_cast<float>(*yaw), 0.0f));
  } else {
    t.SetPosition(at);
  }
  // A vehicle's own rigidbody takes precedence over one found on the object, as the two need not
  // be the same.
  Rigidbody* body = go.GetComponent<Rigidbody>();
  if (auto* vehicle = go.GetComponent<VehicleController>(); vehicle && vehicle->rigidbody())
    body = vehicle->rigidbody();
  // Without this the object would go on moving and spinning from its new place with the speed it
  // had before.
  if (body) {
    body->SetVelocity(Vec3::zero);
    body->SetAngularVelocity(Vec3::zero);
  }
  return {{"ok", "place"}, {"object", PathOf(go)}, {"position", ToJson(t.position())}, {"yaw", t.eulerAngles().y}};
}

json ScenarioRunner::SetPref(StepFields& step) {
  const std::string key = step.String("key");
  const json* asInt = step.Optional("int");
  const json* asFloat = step.Optional("float");
  const json* asString = step.Optional("string");
  step.Finish();
  if (key.empty()) throw StepError("\"key\" must not be empty");
  // Each comparison adds 1 for a field that is present, so none (0) and two or more (2 or 3) are
  // both refused.
  if ((asInt != nullptr) + (asFloat != nullptr) + (asString != nullptr) != 1) {
    throw StepError("give exactly one of \"int\", \"float\" or \"string\"");
  }
  if (asInt) {
    // A whole number written as 3.0 is accepted and stored as 3; 3.5 or a number beyond the int
    // range is refused.
    auto value = IntegralInt(*asInt);
    if (!value) throw StepError("\"int\" must be a whole number, got " + Echo(*asInt));
    Prefs::SetInt(key, *value);
  } else if (asFloat) {
    if (!asFloat->is_number()) throw StepError("\"float\" must be a number, got " + Echo(*asFloat));
    // A float holds about 3.4e38; a larger number would be stored as infinity.
    if (!(std::abs(asFloat->get<double>()) <= std::numeric_limits<float>::max()))
      throw StepError("\"float\" must be a finite number within a float's range, got " + Echo(*asFloat));
    Prefs::SetFloat(key, static_cast<float>(asFloat->get<double>()));
  } else {
    if (!asString->is_string()) throw StepError("\"string\" must be a string, got " + Echo(*asString));
    Prefs::SetString(key, asString->get<std::string>());
  }
  return {{"ok", "set_pref"}, {"key", key}};
}

json ScenarioRunner::DeletePref(StepFields& step) {
  const std::string key = step.String("key");
  step.Finish();
  // Asked before the deletion, since afterwards the answer would be lost. Deleting a key that does
  // not exist is no error; it reports "existed" as false.
  const bool existed = Prefs::HasKey(key);
  Prefs::DeleteKey(key);
  return {{"ok", "delete_pref"}, {"key", key}, {"existed", existed}};
}

json ScenarioRunner::Autopilot(StepFields& step) {
  const std::string to = step.String("to");
  step.Finish();
  if (to == "destination") {
    // If the autopilot cannot start, the step fails before drive_ is cleared, so the input of the
    // last drive step stays in force.
    if (auto error = AutopilotDriver::DriveToDestination()) throw StepError(*error);
    drive_.reset();  // the autopilot has the wheel now
    driven_.reset();
  } else if (to == "off") {
    AutopilotDriver::Off();
  } else {
    throw StepError(fmt::format("\"to\" must be \"destination\" or \"off\", got \"{}\"", Cut(to)));
  }
  // The state is read after the change, so it shows what the driver made of the request.
  return {{"ok", "autopilot"}, {"to", to}, {"state", AutopilotDriver::State()}};
}

}  // namespace kerbside
