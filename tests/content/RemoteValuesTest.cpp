// A remote document served over HTTP reaching the game's value assets: the levels that
// unlock each mode follow it, and a value that may not replace one leaves it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/GameAssets.h"
#include "content/GameContent.h"
#include "core/GameEventListener.h"
#include "core/RemoteConfigController.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Config.h"
#include "platform/engine/SceneManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

TEST(RemoteValuesTest, TheModeUnlockLevelsFollowAServedDocument) {
  TestWorld world;
  LoopbackHttpServer server;
  server.Serve(200, R"({"CareerUnlockLevel": 7, "FreeRoamUnlockLevel": 0, "HardParkingUnlockLevel": "12abc"})");
  Config::SetValue("analytics.gameKey", "test-key");
  Config::SetValue("analytics.secretKey", "test-secret");
  Config::SetValue("analytics.remoteConfig", server.Url());
  Analytics::SetRemoteConfigPath({});
  RegisterGameContent(world.engine());
  GameAssets& assets = GameAssets::Get();
  ASSERT_EQ(assets.intValues.size(), 5u);
  EXPECT_EQ(assets.intValues.at("CareerUnlockLevel")->value, 5);

  int raised = 0;
  GameEventListener listener(assets.onRemoteConfigDownload);
  listener.AddTarget([&] { ++raised; });
  listener.RegisterSelf();
  SceneManager::LoadScene(0);  // the boot scene starts the analytics and holds the controller
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (raised == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    world.Step();
  }
  ASSERT_EQ(raised, 1);
  EXPECT_EQ(assets.intValues.at("CareerUnlockLevel")->value, 7);
  EXPECT_EQ(assets.intValues.at("FreeRoamUnlockLevel")->value, 20);
  EXPECT_EQ(assets.intValues.at("HardParkingUnlockLevel")->value, 15);
  EXPECT_EQ(assets.intValues.at("InfiniteDriveUnlockLevel")->value, 18);

  world.StepSeconds(0.5f);  // the boot scene opens the menu; the controller stays
  ASSERT_NE(RemoteConfigController::Instance(), nullptr);
  EXPECT_EQ(RemoteConfigController::Instance()->updates(), 1);
  listener.UnregisterSelf();
}

}  // namespace
}  // namespace kerbside
