// `kerbside play` in a real window on a virtual display (Xvfb with Mesa's software OpenGL):
// each test plays as a player would and checks the screenshot for what a player must see.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "support/TestWorld.h"

namespace kerbside {
namespace {

// An Xvfb server of its own, on the first free display number.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Empty when Xvfb did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // Distinct colours in a region (of coarse 4-bit channels).
  size_t Colours(int x0, int y0, int x1, int y1) const {
    std::set<int> seen;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint8_t* p = At(x, y);
        seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      }
    }
    return seen.size();
  }
  // Pixels in a region for which `match` holds.
  template <class F>
  int Count(int x0, int y0, int x1, int y1, F match) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
    }
    return n;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start (scripts/packages.txt installs it)";
  }

  // Plays with `arguments` (and `script` if given) and loads the screenshot it saved.
  Picture Play(const std::string& arguments, const std::string& script = "") {
    const auto shot = world.dataDir() / "shot.png";
    std::string command = fmt::format(
        "DISPLAY={} SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions={} '{}' play --data-dir '{}' --size 960x540 "
        "--screenshot '{}' {}",
        display.name(), KERBSIDE_WINDOW_SUPPRESSIONS, KERBSIDE_PROGRAM, (world.dataDir() / "profile").string(),
        shot.string(), arguments);
    if (!script.empty()) {
      const auto file = world.dataDir() / "script.jsonl";
      std::ofstream(file) << script;
      command += fmt::format(" --script '{}'", file.string());
    }
    command += " >/dev/null 2>'" + (world.dataDir() / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream err(world.dataDir() / "stderr.txt");
    const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << errors;
    Picture picture;
    int channels = 0;
    uint8_t* data = stbi_load(shot.c_str(), &picture.width, &picture.height, &channels, 3);
    EXPECT_NE(data, nullptr) << "no screenshot at " << shot;
    if (data) {
      picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
      stbi_image_free(data);
    }
    return picture;
  }

  TestWorld world;  // only for its fresh folder
  VirtualDisplay display;
};

bool Reddish(const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; }

TEST_F(WindowTest, TheBootShowsTheGamesNameOverItsBackground) {
  // The first frame after the boot scene opened, before it moves on to the menu.
  const Picture boot = Play("--after 100 --dt 0.02", R"({"op":"frames","n":1})");
  ASSERT_EQ(boot.width, 960);
  ASSERT_EQ(boot.height, 540);
  // Light letters across the middle of the dark backdrop.
  const int light = boot.Count(240, 200, 720, 340, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
  EXPECT_GT(light, 800);
  EXPECT_EQ(boot.Count(0, 0, 960, 120, [](const uint8_t* p) { return p[0] > 200; }), 0);
}

TEST_F(WindowTest, TheMenuShowsItsTitleAndAPlayButton) {
  const Picture menu = Play("--after 1.5");
  // The title stands at the top in the middle; the showroom's sky fills the top left corner.
  EXPECT_GT(menu.Colours(380, 76, 580, 130), 12u);
  auto buttonBlue = [](const uint8_t* p) { return p[2] > 160 && p[0] < 80; };
  EXPECT_EQ(menu.Count(0, 0, 120, 60, buttonBlue), 0);
  // The Play button: a block of its blue at the top of the buttons down the left.
  EXPECT_GT(menu.Count(30, 115, 240, 170, buttonBlue), 2000);
}

constexpr const char* kOpenLevel = R"({{"op":"set_pref","key":"SelectedLevel","int":{0}}}
{{"op":"load","scene":2}}
{{"op":"wait","seconds":1}}
{{"op":"press","object":"HUD/EngineButton"}}
{{"op":"wait","seconds":1.2}}
)";

TEST_F(WindowTest, AParkingLevelShowsTheCarUnderItsHud) {
  const Picture level = Play("--after 100 --dt 0.025", fmt::format(kOpenLevel, 3));
  // The level number at the top differs from the sky on either side of it.
  const size_t sky = level.Colours(300, 30, 380, 60);
  EXPECT_GT(level.Colours(440, 4, 520, 40), sky + 2);
  // The hatchback's red body fills the middle of the view, the chase camera behind it.
  EXPECT_GT(level.Count(330, 230, 630, 450, Reddish), 5000);
  // The pedals' buttons in the bottom corners.
  EXPECT_GT(level.Colours(800, 420, 960, 540), 4u);
}

TEST_F(WindowTest, ALevelWithABayShowsTheBayAhead) {
  const Picture level = Play("--after 100 --dt 0.025", fmt::format(kOpenLevel, 0));
  // The tutorial's bay is marked in blue on the grey lot ahead of the car, above the car.
  const int bayBlue = level.Count(200, 160, 760, 330, [](const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > 120; });
  EXPECT_GT(bayBlue, 30);
  EXPECT_GT(level.Count(330, 230, 630, 450, Reddish), 5000);
}

TEST_F(WindowTest, ParkingInTheBayShowsTheLevelClearDialogWithItsReward) {
  const std::string script = fmt::format(kOpenLevel, 0) + R"({"op":"autopilot","to":"destination"}
{"op":"wait","seconds":18}
{"op":"dump","what":"object","object":"HUD/LevelClearDialog"}
)";
  const Picture clear = Play("--after 100 --dt 0.04", script);
  // The dialog's dark panel covers the middle, its green reward line inside it.
  const int green = clear.Count(300, 120, 660, 300, [](const uint8_t* p) { return p[1] > 180 && p[0] < 160 && p[2] < 160; });
  EXPECT_GT(green, 100);
  EXPECT_GT(clear.Colours(300, 120, 660, 420), 10u);
}

TEST(PlayWithoutDisplayTest, SaysSoAndSuggestsTheHeadlessWays) {
  TestWorld world;
  const auto err = world.dataDir() / "stderr.txt";
  const std::string command = fmt::format("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 '{}' play --data-dir '{}' 2>'{}'",
                                          KERBSIDE_PROGRAM, (world.dataDir() / "p").string(), err.string());
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("no display found"), std::string::npos) << text;
  EXPECT_NE(text.find("kerbside demo"), std::string::npos);
  EXPECT_NE(text.find("xvfb-run kerbside play"), std::string::npos);
}

}  // namespace
}  // namespace kerbside
