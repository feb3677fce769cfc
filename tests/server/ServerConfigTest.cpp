// The room server's settings: the template list from the settings file, and what is refused.

#include <fstream>

#include <gtest/gtest.h>

#include "server/ServerConfig.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

TEST(ServerConfigTest, TheGamesSettingsAllowTheSixVehicles) {
  ServerSettings settings;
  std::string error;
  ASSERT_TRUE(LoadServerSettings(DefaultSettingsFile(), settings, &error)) << error;
  // Compares whole sets, so an extra template in the settings file fails here just as a missing
  // one does, while the order in the file does not matter.
  EXPECT_EQ(settings.templates, (std::set<std::string, std::less<>>{"CityBus", "Hatchback", "Pickup", "Saloon", "Taxi",
                                                                     "TowTruck"}));
}

TEST(ServerConfigTest, RefusesASettingsFileThatDoesNotFit) {
  TestWorld world;  // for its folder
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"not json", "not a JSON object"},
      {R"({"rooms": []})", "\"rooms\" is not an object"},
      {R"({"rooms": {"templates": "Hatchback"}})", "not a list"},
      {R"({"rooms": {"templates": ["Hatchback", 3]}})", "not a template name"},
      {R"({"rooms": {"templates": [""]}})", "not a template name"},
      {R"({"rooms": {"maxRooms": -1}})", "not a count"},
  };
  for (const auto& c : cases) {
    const auto file = world.dataDir() / "settings.json";
    // The temporary stream truncates what the case before wrote and closes at the end of this
    // statement, so the text is complete before the load reads it.
    std::ofstream(file) << c.text;
    ServerSettings settings;
    std::string error;
    EXPECT_FALSE(LoadServerSettings(file, settings, &error)) << c.text;
    // Matches the reason as a fragment, so the message may say more around it; a refusal for some
    // other reason still fails the case.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  ServerSettings settings;
  std::string error;
  EXPECT_FALSE(LoadServerSettings(world.dataDir() / "missing.json", settings, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace kerbside
