// The device: link checks, the back key and the network setting.

#include <gtest/gtest.h>

#include "platform/engine/Config.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Runs the device's link filter, back key, network setting and quit request. Link checking and
// config parsing are static calls that need no instance. The back key and quit tests use the
// device owned by TestWorld, because its state moves with the world's frames and reaches the
// world's engine. The link-opening and network tests build a real Device beside the world, whose
// log they read.
TEST(DeviceTest, OnlyWellFormedWebLinksOpen) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (Case c : std::vector<Case>{{"https://example.com/game", true},
                                  {"HTTP://example.com", true},
                                  {"http://", false},
                                  {"file:///etc/passwd", false},
                                  {"javascript:alert(1)", false},
                                  {"https://example.com/a b", false},
                                  {"https://example.com/;rm -rf ~\n", false},
                                  {"", false}}) {
    EXPECT_EQ(Device::IsOpenableLink(c.url), c.ok) << c.url;
  }
}

TEST(DeviceTest, HeadlessOpenLogsTheLinkAndRefusesOthers) {
  TestWorld world;
  // The world is still needed, since its log is where the headless open shows up.
  Device device;  // the real one, headless
  EXPECT_TRUE(device.OpenURL("https://example.com/store"));
  EXPECT_TRUE(world.LogContains("Open link: https://example.com/store"));
  EXPECT_FALSE(device.OpenURL("ftp://example.com"));
}

TEST(DeviceTest, TheBackKeyIsDownForExactlyOneFrame) {
  TestWorld world;
  world.device().PressBackKey();
  // A press is held back until the next Step, which makes it readable; the Step after that clears
  // it. Code that polls once a frame therefore sees one press once.
  EXPECT_FALSE(world.device().backKeyDown());
  world.Step();
  EXPECT_TRUE(world.device().backKeyDown());
  world.Step();
  EXPECT_FALSE(world.device().backKeyDown());
}

TEST(DeviceTest, NetworkSettingFixesReachability) {
  TestWorld world;
  Device device;
  device.SetNetworkMode(NetworkMode::Offline);
  EXPECT_EQ(device.internetReachability(), NetworkReachability::NotReachable);
  device.SetNetworkMode(NetworkMode::Online);
  EXPECT_NE(device.internetReachability(), NetworkReachability::NotReachable);

  Config::SetValue("network", "offline");
  EXPECT_EQ(Device::ModeFromConfig(), NetworkMode::Offline);
  Config::SetValue("network", "sometimes");
  // An unknown word falls back to Auto and leaves a log line that quotes it.
  EXPECT_EQ(Device::ModeFromConfig(), NetworkMode::Auto);
  EXPECT_TRUE(world.LogContains("'sometimes' is not auto, online or offline"));
  EXPECT_GT(device.systemMemorySize(), 0);
}

TEST(DeviceTest, QuitEndsTheProgram) {
  TestWorld world;
  world.device().Quit();
  EXPECT_TRUE(world.engine().quitRequested());
  EXPECT_EQ(world.device().quitCount, 1);
}

}  // namespace
}  // namespace kerbside
