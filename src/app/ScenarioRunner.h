#pragma once
// The scenario runner behind `kerbside sim`: reads steps, one JSON object per line, drives
// the running game through them and answers each step with one JSON line, so that a script
// file, a test or a program talking over a pipe all know when a step is done.
//
// Steps and their answers (fields in brackets are optional; "note" is allowed on any step
// and ignored, any other unknown field is an error):
//   {"op":"wait","seconds":S} / {"op":"frames","n":N}   runs frames of the frame time,
//       at most a day of game time (86400 s) in one step
//       -> {"ok":"wait","frames":N,"time":T}            T is the game time afterwards
//   {"op":"load","scene":I}     replaces the open scenes, and runs the frame that builds it
//   {"op":"call","type":T,"method":M[,"args":[...]]}    a bound operation on the first
//       active T ("no active T" while none is open); integral numbers pass as int, others
//       as float (within a float's range), then bools and strings
//   {"op":"press","object":P} / {"op":"pointer","object":P,"down":B}   click, press or
//       release the button (or pointer trigger) on the object at path P (see Paths below);
//       a button a player could not reach answers "reached":false and why
//   {"op":"type","object":P,"text":X}   types X into the input field at P as a player would:
//       its text becomes X (cut to its character limit), then editing ends, firing the
//       field's change and end-edit hooks -> {"ok":"type","object":P,"text":...,"reached":B}
//   {"op":"key","key":"back"}   the back key, seen by the next frame
//   {"op":"drive"[,"throttle":T,"brake":B,"steer":S,"handbrake":H]}   the player vehicle's
//       input from now on (left-out fields are 0), given again to a vehicle spawned later;
//       it takes the wheel from the autopilot
//   {"op":"place","object":P|"player","position":[x,y,z][,"yaw":D]}   moves the object
//       (upright at heading D when given) and stops its rigid body
//   {"op":"set_pref","key":K,"int"|"float"|"string":V} / {"op":"delete_pref","key":K}
//       a float must fit a float; keys and strings are kept byte for byte, NULs and all
//   {"op":"autopilot","to":"destination"|"off"}
//   {"op":"ads"[,"network":"primary"|"second"|"video"|"all","fill":F,"delay":S,
//       "outcome":"completed"|"skipped"|"closed_early"|"failed"|"no_fill","seconds":S]}
//       how the simulated ad networks behave from now on (all of them unless one is named):
//       fill rate 0-1, load delay, how a shown ad ends, its length; answers {"ads":{...}}
//       with every network's settings, the ad on screen ("showing") and the banners. The
//       house ad's close button is "Ads/AdScreen/Panel/Close" (before the end it skips)
//   {"op":"until","object":P[,"active":B],"timeout":S}   runs frames, paced to real time,
//   {"op":"until","object":P,"type":T,"field":F,"equals":V,"timeout":S}   until the object at
//   {"op":"until","log":L,"timeout":S}   path P is active (or, with "active":false, no object
//       there is), until field F (dotted, e.g. "room") of the first T on it equals V, or until a
//       log line containing L appears; for waiting on the world outside (a room server, another
//       player). S real seconds at most (default 10), else an error once they have passed
//       -> {"ok":"until","frames":N,"time":T,"waited":W}    W real seconds
//   {"op":"dump","what":"prefs"|"log"|"scene"|"object"|"find"|"texts"|"buttons"[,"object":P][,"type":T]}
//       -> {"prefs":{...}}, {"log":[...]} (the log lines since the last log dump),
//          {"scene":{...}} (open build indices, time scale, game time, frame count),
//          {"object":{...}} (P's path, active flags, position, yaw and each component's
//          Inspect), {"find":[...]} (paths of the objects carrying a T, active or not),
//          {"texts":[{"path","text"}...]} (every text shown on screen now) and
//          {"buttons":[{"path","label"}...]} (every button a player could press now)
// Every other step answers {"ok":"<op>", ...}; each answer is flushed as it is written.
//
// Paths: the names of objects from a scene root joined by "/". Where siblings (or roots of
// the open scenes) share a name, each is "Name#N", the Nth of them in creation order from 1,
// and every path the runner prints is written so: "Levels/Level0/Elements/Cone#2/ConeBody".
// Steps take that form; a plain name where several share it takes the first active one.
//
// A malformed line or a step that cannot run answers {"error":"line N: ..."} and the run
// goes on; the exit status is then 2, else 0. Script text repeated in an error is cut to
// a few hundred characters. A line longer than 1 MiB is refused and skipped; values nested
// deeper than 8 brackets are refused before they are built. A NUL byte (the input is not
// text) or a failed read is answered as an error and ends the run. Blank lines are skipped
// without an answer; if the game asks to quit, the run ends with {"ok":"quit"}.

#include <chrono>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Ref.h"

namespace kerbside {

class Engine;
class StepFields;
class VehicleController;

class ScenarioRunner {
 public:
  static constexpr float kDefaultFrameTime = 1.0f / 90.0f;
  // The longest one wait or frames step runs, in seconds: a day of game time.
  static constexpr double kLongestWait = 86400.0;

  // Runs on the current engine, whose content is registered; answers go to `out`.
  explicit ScenarioRunner(std::ostream& out, float frameTime = kDefaultFrameTime);

  // With real time on, every frame takes at least its frame time on the clock, as in a
  // window, so that other programs on the network see the game's time pass as it does.
  void SetRealTime(bool on) { realTime_ = on; }
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Starts the game at build index 0 and runs the frame that opens it.
  void Boot();
  // Runs every line of `in` in order, up to its end or until the game asks to quit, and
  // returns the exit status.
  int Run(std::istream& in);
  // Runs one line as the next line of the script; writes and returns its answer (null for
  // a blank line).
  nlohmann::json RunLine(std::string_view line);

  int errorCount() const { return errors_; }
  int exitStatus() const { return errors_ > 0 ? 2 : 0; }
  int lineNumber() const { return line_; }

 private:
  struct DriveInput {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;
  };

  nlohmann::json Execute(StepFields& step, const std::string& op);
  nlohmann::json Wait(StepFields& step);
  nlohmann::json Frames(StepFields& step);
  nlohmann::json Load(StepFields& step);
  nlohmann::json Call(StepFields& step);
  nlohmann::json Press(StepFields& step);
  nlohmann::json Pointer(StepFields& step);
  nlohmann::json Key(StepFields& step);
  nlohmann::json Drive(StepFields& step);
  nlohmann::json Place(StepFields& step);
  nlohmann::json SetPref(StepFields& step);
  nlohmann::json Type(StepFields& step);
  nlohmann::json DeletePref(StepFields& step);
  nlohmann::json Autopilot(StepFields& step);
  nlohmann::json Ads(StepFields& step);
  nlohmann::json Until(StepFields& step);
  nlohmann::json Dump(StepFields& step);
  nlohmann::json DumpObject(StepFields& step);
  nlohmann::json DumpFind(StepFields& step);
  nlohmann::json DumpTexts();
  nlohmann::json DumpButtons();

  // Runs `frames` frames, first handing the script's driving input to a newly spawned vehicle.
  void RunFrames(int frames);
  void RunFrame();
  // Waits until the clock has caught up with the frames run since pacing began.
  void PaceFrame();
  void ApplyDrive();
  void Write(const nlohmann::json& answer);
  // Answers the next line, which could not be read as a step, with an error.
  void Refuse(const std::string& why);

  std::ostream& out_;
  float frameTime_;
  Engine& engine_;
  int line_ = 0;
  int errors_ = 0;
  bool realTime_ = false;
  std::optional<std::chrono::steady_clock::time_point> paceDeadline_;
  size_t logMark_ = 0;
  std::optional<DriveInput> drive_;
  Ref<VehicleController> driven_;  // the vehicle the drive input was last given to
};

}  // namespace kerbside
