#include "app/ScenarioRunner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "content/AutopilotDriver.h"
#include "platform/device/Device.h"
#include "platform/engine/BindingTable.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIHierarchy.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleInput.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

using nlohmann::json;

namespace {

// A step that cannot run; its text becomes the error answer.
class StepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

// The fields of one step. Every field a step reads is ticked off; any left unread at the
// end are reported, so that a misspelt optional field is not silently ignored.
class StepFields {
 public:
  explicit StepFields(const json& step) : step_(step) {}

  const json* Optional(const char* name) {
    read_.insert(name);
    auto it = step_.find(name);
    return it == step_.end() ? nullptr : &*it;
  }
  const json& Required(const char* name) {
    const json* value = Optional(name);
    if (!value) throw StepError(fmt::format("missing \"{}\"", name));
    return *value;
  }
  std::string String(const char* name) {
    const json& value = Required(name);
    if (!value.is_string()) throw StepError(fmt::format("\"{}\" must be a string, got {}", name, value.dump()));
    return value.get<std::string>();
  }
  double Number(const json& value, const char* name) {
    if (!value.is_number()) throw StepError(fmt::format("\"{}\" must be a number, got {}", name, value.dump()));
    return value.get<double>();
  }
  double Number(const char* name) { return Number(Required(name), name); }
  std::optional<double> OptionalNumber(const char* name) {
    const json* value = Optional(name);
    if (!value) return std::nullopt;
    return Number(*value, name);
  }
  int Integer(const char* name);
  bool Bool(const char* name) {
    const json& value = Required(name);
    if (!value.is_boolean()) throw StepError(fmt::format("\"{}\" must be true or false, got {}", name, value.dump()));
    return value.get<bool>();
  }
  // Throws for the first field no one read.
  void Finish() const {
    for (auto it = step_.begin(); it != step_.end(); ++it) {
      if (!read_.count(it.key())) throw StepError(fmt::format("unknown field \"{}\"", it.key()));
    }
  }

 private:
  const json& step_;
  std::set<std::string, std::less<>> read_{"op", "note"};
};

namespace {

// An integral JSON number that fits an int (2 and 2.0 alike), or nothing.
std::optional<int> IntegralInt(const json& value) {
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(u);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    auto i = value.get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) return static_cast<int>(d);
  }
  return std::nullopt;
}

// A bound-operation argument from JSON: integral numbers as int, other numbers as float.
BoundValue ToBoundValue(const json& value, size_t index) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) {
    if (auto i = IntegralInt(value)) return *i;
    if (value.is_number_float()) return static_cast<float>(value.get<double>());
    throw StepError(fmt::format("argument {} is out of range: {}", index + 1, value.dump()));
  }
  throw StepError(fmt::format("argument {} must be a number, a bool or a string, got {}", index + 1, value.dump()));
}

// Numbers that came from floats print with as many digits as a float holds, not as the
// double they widened to (0.1 rather than 0.10000000149011612).
void TidyNumbers(json& value) {
  if (value.is_structured()) {
    for (auto& item : value) TidyNumbers(item);
  } else if (value.is_number_float()) {
    const auto f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) return;
    if (f == 0.0f) {
      value = 0.0;  // no "-0.0"
      return;
    }
    char text[32];
    auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    value = std::strtod(text, nullptr);
  }
}

// Farther than any level reaches; beyond it the physics loses its precision.
constexpr double kFarthestPlace = 100000.0;

json ToJson(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// The objects at a path of names from a scene root, in creation order; empty segments are refused.
std::vector<GameObject*> ObjectsAtPath(std::string_view path) {
  std::vector<std::string_view> names;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (names.back().empty()) throw StepError(fmt::format("bad object path \"{}\"", path));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::vector<GameObject*> found;
  for (const auto& go : Engine::Current().objects()) {
    if (go && !go->destroyRequested() && !go->transform().parent() && go->name() == names.front()) {
      found.push_back(go.get());
    }
  }
  for (size_t i = 1; i < names.size(); ++i) {
    std::vector<GameObject*> next;
    for (GameObject* parent : found) {
      for (Transform* child : parent->transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.destroyRequested() && go.name() == names[i]) next.push_back(&go);
      }
    }
    found = std::move(next);
  }
  return found;
}

// The object at a path: the first active one there, else the first inactive one.
GameObject& ObjectAt(std::string_view path) {
  std::vector<GameObject*> found = ObjectsAtPath(path);
  if (found.empty()) throw StepError(fmt::format("no object \"{}\"", path));
  for (GameObject* go : found) {
    if (go->activeInHierarchy()) return *go;
  }
  return *found.front();
}

VehicleController& PlayerVehicle() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) throw StepError("there is no player vehicle");
  return *vehicle;
}

// "player" names the active player vehicle; anything else is a path.
GameObject& Target(const std::string& name) {
  if (name == "player") return PlayerVehicle().gameObject();
  return ObjectAt(name);
}

enum class PointerAction { Click, Down, Up };

// Why a player's pointer would not reach the button or trigger on `go`.
std::string Unreachable(const GameObject& go, const Selectable* widget, const Behaviour& receiver,
                        PointerAction action) {
  if (!go.activeInHierarchy()) return "the object is inactive";
  if (!receiver.enabled()) return receiver.TypeName() + " is disabled";
  if (action == PointerAction::Up && widget && !widget->isPressed()) return "it is not pressed";
  if (widget && !widget->interactable) return "it is not interactable";
  if (!UIHierarchy::CanvasesEnabled(go)) return "its canvas is disabled";
  UIHierarchy::GroupState groups = UIHierarchy::Groups(go);
  if (widget && !groups.interactable) return "a canvas group above it is locked";
  if (!groups.blocksRaycasts) return "a canvas group above it lets pointers through";
  return "a pointer cannot reach it";
}

// Clicks, presses or releases the button (or else the pointer trigger) on `go` as a player
// would, and says whether it reached it.
json Act(GameObject& go, PointerAction action, json answer) {
  auto* widget = go.GetComponent<Selectable>();
  auto* trigger = go.GetComponent<EventTrigger>();
  if (!widget && !trigger) throw StepError(fmt::format("\"{}\" has no button or pointer trigger", go.Path()));
  bool reached = false;
  if (widget) {
    reached = action == PointerAction::Click ? widget->Click()
              : action == PointerAction::Down ? widget->PointerDown()
                                               : widget->PointerUp();
  } else {
    reached = action == PointerAction::Click ? trigger->Click()
              : action == PointerAction::Down ? trigger->PointerDown()
                                               : trigger->PointerUp();
  }
  answer["reached"] = reached;
  if (!reached) {
    const Behaviour& receiver = widget ? static_cast<const Behaviour&>(*widget) : *trigger;
    answer["why"] = Unreachable(go, widget, receiver, action);
  }
  return answer;
}

// Frames of `frameTime` covering `seconds` of real time.
int FramesFor(double seconds, float frameTime) {
  double frames = std::ceil(seconds / frameTime - 1e-4);
  if (frames > INT_MAX) throw StepError(fmt::format("{} seconds is too long a wait", seconds));
  return std::max(0, static_cast<int>(frames));
}

float InRange(std::optional<double> value, const char* name, float lo, float hi) {
  if (!value) return 0.0f;
  if (!(*value >= lo && *value <= hi)) throw StepError(fmt::format("\"{}\" must be between {} and {}, got {}", name, lo, hi, *value));
  return static_cast<float>(*value);
}

}  // namespace

int StepFields::Integer(const char* name) {
  const json& value = Required(name);
  if (auto i = IntegralInt(value)) return *i;
  throw StepError(fmt::format("\"{}\" must be a whole number, got {}", name, value.dump()));
}

// ---------------------------------------------------------------- running lines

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
      {"wait", &ScenarioRunner::Wait},           {"frames", &ScenarioRunner::Frames},
      {"load", &ScenarioRunner::Load},           {"call", &ScenarioRunner::Call},
      {"press", &ScenarioRunner::Press},         {"pointer", &ScenarioRunner::Pointer},
      {"key", &ScenarioRunner::Key},             {"drive", &ScenarioRunner::Drive},
      {"place", &ScenarioRunner::Place},         {"set_pref", &ScenarioRunner::SetPref},
      {"delete_pref", &ScenarioRunner::DeletePref}, {"autopilot", &ScenarioRunner::Autopilot},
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

// ---------------------------------------------------------------- steps

json ScenarioRunner::Wait(StepFields& step) {
  double seconds = step.Number("seconds");
  step.Finish();
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) throw StepError(fmt::format("\"seconds\" must be 0 or more, got {}", seconds));
  int frames = FramesFor(seconds, frameTime_);
  RunFrames(frames);
  return {{"ok", "wait"}, {"frames", frames}, {"time", Time::time}};
}

json ScenarioRunner::Frames(StepFields& step) {
  int frames = step.Integer("n");
  step.Finish();
  if (frames < 0) throw StepError(fmt::format("\"n\" must be 0 or more, got {}", frames));
  RunFrames(frames);
  return {{"ok", "frames"}, {"frames", frames}, {"time", Time::time}};
}

json ScenarioRunner::Load(StepFields& step) {
  int scene = step.Integer("scene");
  step.Finish();
  if (!engine_.buildSettings().Find(scene)) throw StepError(fmt::format("there is no scene with build index {}", scene));
  SceneManager::LoadScene(scene);
  RunFrames(1);  // the load lands at the end of this frame
  return {{"ok", "load"}, {"scene", scene}, {"frames", 1}, {"time", Time::time}};
}

json ScenarioRunner::Call(StepFields& step) {
  const std::string type = step.String("type");
  const std::string method = step.String("method");
  std::vector<BoundValue> args;
  if (const json* list = step.Optional("args")) {
    if (!list->is_array()) throw StepError("\"args\" must be a list, got " + list->dump());
    for (size_t i = 0; i < list->size(); ++i) args.push_back(ToBoundValue((*list)[i], i));
  }
  step.Finish();
  if (!BindingTable::HasType(type)) throw StepError(fmt::format("unknown type \"{}\"", type));
  if (!BindingTable::Find(type, method)) {
    std::vector<std::string> known = BindingTable::Operations(type);
    throw StepError(fmt::format("{} has no bound operation \"{}\" (it has: {})", type, method,
                                known.empty() ? "none" : fmt::format("{}", fmt::join(known, ", "))));
  }
  Component* target = nullptr;
  for (Component* c : engine_.FindComponentsByTypeName(type)) {
    if (!c->destroyRequested()) {
      target = c;
      break;
    }
  }
  if (!target) throw StepError(fmt::format("no active {} in the open scenes", type));
  if (auto error = BindingTable::Call(*target, method, args)) throw StepError(*error);
  return {{"ok", "call"}, {"type", type}, {"method", method}, {"object", target->gameObject().Path()}};
}

json ScenarioRunner::Press(StepFields& step) {
  GameObject& go = ObjectAt(step.String("object"));
  step.Finish();
  return Act(go, PointerAction::Click, {{"ok", "press"}, {"object", go.Path()}});
}

json ScenarioRunner::Pointer(StepFields& step) {
  GameObject& go = ObjectAt(step.String("object"));
  bool down = step.Bool("down");
  step.Finish();
  return Act(go, down ? PointerAction::Down : PointerAction::Up,
             {{"ok", "pointer"}, {"object", go.Path()}, {"down", down}});
}

json ScenarioRunner::Key(StepFields& step) {
  const std::string key = step.String("key");
  step.Finish();
  if (key != "back") throw StepError(fmt::format("unknown key \"{}\" (known: back)", key));
  Device* device = engine_.FindSystem<Device>();
  if (!device) throw StepError("the game has no device to press keys on");
  device->PressBackKey();
  return {{"ok", "key"}, {"key", key}};
}

json ScenarioRunner::Drive(StepFields& step) {
  DriveInput input;
  input.throttle = InRange(step.OptionalNumber("throttle"), "throttle", 0.0f, 1.0f);
  input.brake = InRange(step.OptionalNumber("brake"), "brake", 0.0f, 1.0f);
  input.steer = InRange(step.OptionalNumber("steer"), "steer", -1.0f, 1.0f);
  input.handbrake = InRange(step.OptionalNumber("handbrake"), "handbrake", 0.0f, 1.0f);
  step.Finish();
  if (AutopilotDriver::State() != "off") AutopilotDriver::Off();  // the script takes the wheel
  drive_ = input;
  driven_.reset();
  ApplyDrive();
  json answer = {{"ok", "drive"}, {"vehicle", nullptr}};
  if (VehicleController* vehicle = driven_.get()) answer["vehicle"] = vehicle->gameObject().Path();
  return answer;
}

json ScenarioRunner::Place(StepFields& step) {
  GameObject& go = Target(step.String("object"));
  const json& position = step.Required("position");
  if (!position.is_array() || position.size() != 3 || !position[0].is_number() || !position[1].is_number() ||
      !position[2].is_number()) {
    throw StepError("\"position\" must be [x, y, z], got " + position.dump());
  }
  std::optional<double> yaw = step.OptionalNumber("yaw");
  step.Finish();
  for (const json& coordinate : position) {
    if (std::abs(coordinate.get<double>()) > kFarthestPlace) {
      throw StepError(fmt::format("\"position\" must stay within {} m of the origin, got {}", kFarthestPlace, position.dump()));
    }
  }
  if (yaw && std::abs(*yaw) > 1e6) throw StepError(fmt::format("\"yaw\" is out of range: {}", *yaw));
  const Vector3 at{position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
  Transform& t = go.transform();
  if (yaw) {
    t.SetPositionAndRotation(at, Quat::Euler(0.0f, static_cast<float>(*yaw), 0.0f));
  } else {
    t.SetPosition(at);
  }
  Rigidbody* body = go.GetComponent<Rigidbody>();
  if (auto* vehicle = go.GetComponent<VehicleController>(); vehicle && vehicle->rigidbody()) body = vehicle->rigidbody();
  if (body) {
    body->SetVelocity(Vec3::zero);
    body->SetAngularVelocity(Vec3::zero);
  }
  return {{"ok", "place"}, {"object", go.Path()}, {"position", ToJson(t.position())}, {"yaw", t.eulerAngles().y}};
}

json ScenarioRunner::SetPref(StepFields& step) {
  const std::string key = step.String("key");
  const json* asInt = step.Optional("int");
  const json* asFloat = step.Optional("float");
  const json* asString = step.Optional("string");
  step.Finish();
  if (key.empty()) throw StepError("\"key\" must not be empty");
  if ((asInt != nullptr) + (asFloat != nullptr) + (asString != nullptr) != 1) {
    throw StepError("give exactly one of \"int\", \"float\" or \"string\"");
  }
  if (asInt) {
    auto value = IntegralInt(*asInt);
    if (!value) throw StepError("\"int\" must be a whole number, got " + asInt->dump());
    Prefs::SetInt(key, *value);
  } else if (asFloat) {
    if (!asFloat->is_number()) throw StepError("\"float\" must be a number, got " + asFloat->dump());
    Prefs::SetFloat(key, asFloat->get<float>());
  } else {
    if (!asString->is_string()) throw StepError("\"string\" must be a string, got " + asString->dump());
    Prefs::SetString(key, asString->get<std::string>());
  }
  return {{"ok", "set_pref"}, {"key", key}};
}

json ScenarioRunner::DeletePref(StepFields& step) {
  const std::string key = step.String("key");
  step.Finish();
  const bool existed = Prefs::HasKey(key);
  Prefs::DeleteKey(key);
  return {{"ok", "delete_pref"}, {"key", key}, {"existed", existed}};
}

json ScenarioRunner::Autopilot(StepFields& step) {
  const std::string to = step.String("to");
  step.Finish();
  if (to == "destination") {
    if (auto error = AutopilotDriver::DriveToDestination()) throw StepError(*error);
    drive_.reset();  // the autopilot has the wheel now
    driven_.reset();
  } else if (to == "off") {
    AutopilotDriver::Off();
  } else {
    throw StepError(fmt::format("\"to\" must be \"destination\" or \"off\", got \"{}\"", to));
  }
  return {{"ok", "autopilot"}, {"to", to}, {"state", AutopilotDriver::State()}};
}

json ScenarioRunner::Dump(StepFields& step) {
  const std::string what = step.String("what");
  if (what == "object") return DumpObject(step);
  if (what == "find") return DumpFind(step);
  step.Finish();
  if (what == "prefs") {
    SettingsStore* store = SettingsStore::Current();
    if (!store) throw StepError("the game has no settings store");
    json prefs = json::object();
    for (const auto& [key, value] : store->Entries()) prefs[key] = ToJson(value);
    return {{"prefs", prefs}};
  }
  if (what == "log") {
    std::vector<std::string> lines = Debug::TextsSince(logMark_);
    logMark_ = Debug::Mark();
    return {{"log", lines}};
  }
  if (what == "scene") {
    json open = json::array();
    json names = json::array();
    for (Scene* scene : SceneManager::OpenScenes()) {
      open.push_back(scene->buildIndex());
      names.push_back(scene->name());
    }
    return {{"scene",
             {{"open", open},
              {"names", names},
              {"timeScale", Time::timeScale},
              {"time", Time::time},
              {"frameCount", Time::frameCount},
              {"autopilot", AutopilotDriver::State()}}}};
  }
  throw StepError(fmt::format("unknown dump \"{}\" (known: prefs, log, scene, object, find)", what));
}

json ScenarioRunner::DumpObject(StepFields& step) {
  GameObject& go = Target(step.String("object"));
  step.Finish();
  json components = json::array();
  for (const auto& c : go.components()) {
    json state = c->Inspect();
    json entry = state.is_object() ? state : json{{"state", state}};
    entry["type"] = c->TypeName();
    components.push_back(std::move(entry));
  }
  const Transform& t = go.transform();
  return {{"object",
           {{"path", go.Path()},
            {"activeSelf", go.activeSelf()},
            {"activeInHierarchy", go.activeInHierarchy()},
            {"position", ToJson(t.position())},
            {"yaw", t.eulerAngles().y},
            {"components", components}}}};
}

json ScenarioRunner::DumpFind(StepFields& step) {
  const std::string type = step.String("type");
  step.Finish();
  if (!BindingTable::HasType(type)) throw StepError(fmt::format("unknown type \"{}\"", type));
  json paths = json::array();
  const GameObject* last = nullptr;
  for (Component* c : engine_.FindComponentsByTypeName(type, true)) {
    if (c->destroyRequested() || &c->gameObject() == last) continue;
    last = &c->gameObject();
    paths.push_back(last->Path());
  }
  return {{"find", paths}};
}

}  // namespace kerbside
