/*
 * Sets up an engine over a temporary folder and points the static Paths, Debug and Config state at
 * this world. Tests then advance it in fixed frames without sleeping, by count, by duration or
 * until a condition holds. Log reads show what was written after a mark, which ClearLog moves
 * forward.
 */
#include "support/TestWorld.h"

#include <cmath>
#include <cstdlib>
#include <stdlib.h>

#include "platform/engine/Config.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Paths.h"

namespace kerbside {

namespace {

std::filesystem::path MakeDataDir() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/kerbside-test-XXXXXX";
  return mkdtemp(pattern);
}

}  // namespace

TestWorld::TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

TestWorld::TestWorld(uint64_t seed) : folder_{MakeDataDir()}, engine_(EngineOptions{seed, 0.02f}) {
  Paths::SetUserDataDir(dataDir_);
  // Quiet by default; KERBSIDE_TEST_LOG=1 echoes the log to stderr.
  const char* echo = std::getenv("KERBSIDE_TEST_LOG");
  Debug::SetSink(echo && *echo == '1' ? stderr : nullptr);
  Config::Set(nlohmann::json::object());
  store_ = &engine_.AddSystem<SettingsStore>();
  device_ = &engine_.AddSystem<FakeDevice>();
  logMark_ = Debug::Mark();
}

TestWorld::~TestWorld() = default;

GameObject& TestWorld::Create(std::string name, Transform* parent) { return GameObject::Create(std::move(name), parent); }

void TestWorld::Build(const std::function<void()>& build) { engine_.Build(build); }

void TestWorld::AddScene(int buildIndex, std::string name, SceneBuilder builder) {
  engine_.buildSettings().Add(buildIndex, std::move(name), std::move(builder));
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(kFrame);
}

void TestWorld::StepSeconds(float seconds) {
  // Rounds up to whole frames; the small subtraction stops float error from adding one. 0.5 s is
  // 45 frames even if the division gives slightly more than 45, and 0.01 s (0.9 frames) is one.
  int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-4f));
  Step(frames);
}

bool TestWorld::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  int frames = static_cast<int>(std::ceil(maxSeconds / kFrame));
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    engine_.Step(kFrame);
  }
  // The loop tests before each frame, so the last frame's effect is checked here.
  return done();
}

std::vector<std::string> TestWorld::Log() const { return Debug::TextsSince(logMark_); }

bool TestWorld::LogContains(std::string_view fragment) const {
  for (const std::string& line : Log()) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void TestWorld::ClearLog() { logMark_ = Debug::Mark(); }

}  // namespace kerbside
