// The scenario steps for scripts that play against the world outside: until (frames paced
// to real time until an object shows, a field holds or a line is logged), and real-time
// pacing.

#include <chrono>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using nlohmann::json;

// Switches its child "Late" on, and logs, once `seconds` of real time have passed.
class Latecomer : public Behaviour {
 public:
  // The delay counts from the component's Start, so the clock can already be running when a test
  // sends its first step.
  void Start() override { started_ = std::chrono::steady_clock::now(); }
  void Update() override {
    // Measured on the steady clock rather than in frame time, so frames run faster than real time
    // cannot bring the arrival forward. Once done_ is set this returns at once, which keeps the
    // log line to a single entry.
    if (done_ || std::chrono::steady_clock::now() - started_ < std::chrono::duration<double>(seconds)) return;
    done_ = true;
    transform().Find("Late")->gameObject().SetActive(true);
    Debug::Log("the latecomer is here");
  }
  // Adds to what the base class reports. The nesting matters: an until step reaches this value
  // through the dotted path "state.arrived".
  nlohmann::json Inspect() const override {
    auto j = Behaviour::Inspect();
    j["state"] = {{"arrived", done_}};
    return j;
  }
  // The tests' limits hang on this value: a timeout of 0.05 must expire before it, and one of 5
  // leaves ample room after it.
  double seconds = 0.3;

 private:
  std::chrono::steady_clock::time_point started_;
  bool done_ = false;
};

class ScenarioWaitingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddScene(0, "Waiting", [](Scene& scene) {
      GameObject& root = scene.CreateObject("Door");
      root.AddComponent<Latecomer>();
      scene.CreateObject("Late", &root.transform()).SetActive(false);
    });
    runner.Boot();
  }
  json Run(std::string_view line) { return runner.RunLine(line); }

  TestWorld world;
  std::ostringstream out;
  // Built from out, so it must stay declared after it: members are constructed in declaration
  // order.
  ScenarioRunner runner{out};
};

TEST_F(ScenarioWaitingTest, UntilRunsFramesInRealTimeTillTheObjectShows) {
  const auto started = std::chrono::steady_clock::now();
  json answer = Run(R"({"op":"until","object":"Door/Late","timeout":5})");
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(answer.contains("ok")) << answer;
  // Slightly under the 0.3 s delay, as part of it may have passed before the step began.
  EXPECT_GE(answer["waited"].get<double>(), 0.29);
  EXPECT_GE(took, 0.29);
  // Paced: about one frame per 1/90 s, not thousands.
  EXPECT_LT(answer["frames"].get<int>(), 60);
  // At 1/90 s a frame, 0.3 s comes to about 27 frames, so both bounds leave room for uneven
  // timing.
  EXPECT_GT(answer["frames"].get<int>(), 10);
  // An object that does not exist counts as not active, so this wait succeeds.
  EXPECT_TRUE(Run(R"({"op":"until","object":"Door/Nowhere","active":false,"timeout":1})").contains("ok"));
}

TEST_F(ScenarioWaitingTest, UntilWaitsForAFieldOrALogLine) {
  // Part of the logged text is enough: the full line is "the latecomer is here".
  EXPECT_TRUE(Run(R"({"op":"until","log":"latecomer is here","timeout":5})").contains("ok"));
  // Already true here, because Update sets done_ before it logs the line awaited above.
  EXPECT_TRUE(Run(R"({"op":"until","object":"Door","type":"Latecomer","field":"state.arrived","equals":true})")
                  .contains("ok"));
}

TEST_F(ScenarioWaitingTest, UntilGivesUpAfterItsTimeoutAndRefusesBadSteps) {
  json late = Run(R"({"op":"until","object":"Door/Late","timeout":0.05})");
  ASSERT_TRUE(late.contains("error")) << late;
  EXPECT_NE(late["error"].get<std::string>().find("timed out after 0.05 s"), std::string::npos) << late;
  // Each step is paired with a fragment of its expected error, so the rest of the wording may
  // change. The timeouts 0 and 601 lie just outside the accepted range, above 0 and up to 600.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {R"({"op":"until","timeout":1})", "an \"object\" or a \"log\" line"},
      {R"({"op":"until","object":"Door","log":"x"})", "one of the two"},
      {R"({"op":"until","object":"Door","timeout":0})", "more than 0"},
      {R"({"op":"until","object":"Door","timeout":601})", "at most 600"},
      {R"({"op":"until","object":"Door//Late"})", "bad object path"},
      {R"({"op":"until","object":"Door","active":"yes"})", "true or false"},
      {R"({"op":"until","object":"Door","type":"Latecomer","field":"x"})", "missing \"equals\""},
      {R"({"op":"until","log":""})", "must be a text"},
      {R"({"op":"until","object":"Door","colour":"red"})", "unknown field \"colour\""},
  };
  for (const auto& c : cases) {
    json answer = Run(c.line);
    ASSERT_TRUE(answer.contains("error")) << c.line;
    EXPECT_NE(answer["error"].get<std::string>().find(c.message), std::string::npos) << answer;
  }
}

TEST_F(ScenarioWaitingTest, RealTimeMakesEveryFrameTakeItsLength) {
  runner.SetRealTime(true);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Run(R"({"op":"wait","seconds":0.3})").contains("ok"));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Only a lower bound, so a slow machine cannot fail the test.
  EXPECT_GE(took, 0.25);
}

}  // namespace
}  // namespace kerbside
