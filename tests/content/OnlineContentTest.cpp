// The content of online free roam: a networked template for every vehicle, each one the
// room server allows, and spawn points read from data/online.json with bad entries reported.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/ContentData.h"
#include "content/GameContent.h"
#include "content/NetworkVehicleTemplates.h"
#include "content/OnlineData.h"
#include "platform/engine/Config.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Checks the shipped settings, vehicle list and online data against one another, then feeds the
// parser broken text. The first test derives a template name from each vehicle and needs it both
// as a loadable resource and in the configured list. The last two share the spawn point format:
// one measures the loaded points, the other counts what survives a bad document.
TEST(OnlineContentTest, EveryVehicleHasANetworkedTemplateTheRoomServerAllows) {
  TestWorld world;
  RegisterGameContent(world.engine());
  ASSERT_TRUE(Config::Load(Paths::ContentDir() / "settings.json"));
  const nlohmann::json* allowed = Config::Find("rooms.templates");
  ASSERT_TRUE(allowed && allowed->is_array());
  const auto& vehicles = ContentData::Vehicles();
  ASSERT_EQ(vehicles.size(), 6u);
  for (const VehicleEntry& vehicle : vehicles) {
    const std::string name = NetworkVehicleTemplates::NameOf(vehicle);
    EXPECT_TRUE(Resources::Load("Networked/" + name)) << name;
    EXPECT_NE(std::find(allowed->begin(), allowed->end(), name), allowed->end()) << name << " is not allowed";
  }
  EXPECT_EQ(NetworkVehicleTemplates::NameOf(vehicles[4]), "CityBus");
}

TEST(OnlineContentTest, SixSpacedSpawnPoints) {
  const std::vector<kit::Pose>& points = OnlineData::Get().spawnPoints;
  ASSERT_EQ(points.size(), 6u);
  for (size_t i = 0; i < points.size(); ++i) {
    // Starting at i + 1 compares each pair once and no point with itself, so six points give 15
    // distances.
    for (size_t k = i + 1; k < points.size(); ++k) {
      EXPECT_GE(Vec3::Distance(points[i].position, points[k].position), 12.0f) << i << " and " << k;
    }
  }
}

TEST(OnlineContentTest, ReportsSpawnPointsThatCannotBeReadAndKeepsTheRest) {
  std::vector<std::string> errors;
  OnlineEntry entry = OnlineData::Parse(
      R"({"spawnPoints": [[1, 0, 2, 90], [1, 2], "here", [0, 0, 0, null], [5, 0, 5, 0]], "feedbackSeconds": -1})", errors);
  // Entries 0 and 4 survive, so index 1 here is input entry 4 with x = 5. The error text keeps the
  // input position, which is why the short entry is reported as point 1.
  ASSERT_EQ(entry.spawnPoints.size(), 2u);
  EXPECT_EQ(entry.spawnPoints[1].position.x, 5.0f);
  EXPECT_EQ(entry.feedbackSeconds, 4.0f);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "spawn point 1 is not [x, y, z, yaw]");
  EXPECT_EQ(errors[3], "\"feedbackSeconds\" is not a positive number");
  errors.clear();
  OnlineData::Parse("[]", errors);
  EXPECT_EQ(errors, std::vector<std::string>{"not a JSON object"});
}

}  // namespace
}  // namespace kerbside
