// The remote configuration controller: which remote values replace an asset, which leave it
// as it is (bit for bit when there is none), and the newest controller winning alone.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/GameEventListener.h"
#include "core/RemoteConfigController.h"
#include "platform/analytics/Analytics.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// The assets are shared between the fixture and the controllers, so a test sees a remote value
// arrive simply by reading the asset.
class RemoteConfigControllerTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the test world already exists when the
  // analytics starts.
  RemoteConfigControllerTest() { Analytics::Initialise("key", "secret"); }

  // Serves `document` as the remote values, as the analytics reports them at the end of a frame.
  void Serve(const std::string& document) {
    const std::filesystem::path file = world.dataDir() / "remote.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(file) << document;
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Analytics::LoadRemoteConfig(file));
    world.Step();
  }
  // Each call adds one more controller, and the newest takes over from the one before. A frame has
  // to pass before it is subscribed and can answer Serve.
  RemoteConfigController& Controller(const std::string& name = "RemoteConfig") {
    auto& c = world.Create(name).AddComponent<RemoteConfigController>();
    c.intValuesRC = {unlock};
    c.floatValuesRC = {price};
    c.boolValuesRC = {testAds};
    c.stringValuesRC = {greeting};
    c.onRemoteConfigDownload = downloaded;
    return c;
  }

  TestWorld world;
  std::shared_ptr<IntValue> unlock = std::make_shared<IntValue>("CareerUnlockLevel", 5);
  std::shared_ptr<FloatValue> price = std::make_shared<FloatValue>("PriceMultiple", 0.1f);
  std::shared_ptr<BoolValue> testAds = std::make_shared<BoolValue>("TestAds", true);
  std::shared_ptr<StringValue> greeting = std::make_shared<StringValue>("Greeting", "Hello");
  std::shared_ptr<GameEvent> downloaded = std::make_shared<GameEvent>("onRemoteConfigDownload");
};

TEST_F(RemoteConfigControllerTest, RemoteValuesReplaceAnAssetOnlyWhenTheyReadStrictlyAndArePositive) {
  struct Case {
    const char* remote;  // the document's value
    int unlock;
    float price;
    bool testAds;
  };
  // Only 7 is accepted. 0 and -3 are whole numbers but not positive; the others fail to parse, for
  // trailing letters, a fraction, a value beyond int, a plus sign or a leading space, and leave 5
  // in place.
  const std::vector<Case> cases = {
      {R"(7)", 7, 1.5f, false},         {R"(0)", 5, 0.1f, true},        {R"(-3)", 5, 0.1f, true},
      {R"("12abc")", 5, 0.1f, true},    {R"("3.7")", 5, 0.1f, true},    {R"(3.7)", 5, 0.1f, true},
      {R"("99999999999")", 5, 0.1f, true}, {R"("+7")", 5, 0.1f, true}, {R"(" 7")", 5, 0.1f, true},
  };
  for (const Case& c : cases) {
    unlock->value = 5;
    Controller();
    world.Step();
    Serve(std::string(R"({"CareerUnlockLevel": )") + c.remote + "}");
    EXPECT_EQ(unlock->value, c.unlock) << c.remote;
  }

  struct FloatCase {
    const char* remote;
    float expected;
  };
  // A quoted number such as "2.25" is accepted. Refused are zero, negatives, nan, inf, a decimal
  // comma and 1e39, which is beyond the largest float of about 3.4e38.
  for (const FloatCase& c : std::vector<FloatCase>{{"1.5", 1.5f},
                                                   {"-1.5", 0.1f},
                                                   {"0", 0.1f},
                                                   {R"("nan")", 0.1f},
                                                   {R"("inf")", 0.1f},
                                                   {R"("1e39")", 0.1f},
                                                   {R"("1,5")", 0.1f},
                                                   {R"("2.25")", 2.25f}}) {
    // Put back before each case, or a refused value would be compared with what an earlier case
    // left behind.
    price->value = 0.1f;
    Serve(std::string(R"({"PriceMultiple": )") + c.remote + "}");
    EXPECT_EQ(price->value, c.expected) << c.remote;
  }

  struct BoolCase {
    const char* remote;
    bool before;
    bool expected;
  };
  // True and false are read in any letter case. The starting value is chosen so that a wrong
  // reading shows: "1" starts from false, so taking it as true would change the asset.
  for (const BoolCase& c : std::vector<BoolCase>{{R"("False")", true, false},
                                                 {"false", true, false},
                                                 {R"("TRUE")", false, true},
                                                 {R"("yes")", true, true},
                                                 {R"("1")", false, false},
                                                 {R"("")", true, true}}) {
    testAds->value = c.before;
    Serve(std::string(R"({"TestAds": )") + c.remote + "}");
    EXPECT_EQ(testAds->value, c.expected) << c.remote;
  }
  EXPECT_TRUE(world.LogContains("\"CareerUnlockLevel\" = \"12abc\" is not a whole number; it stays 5"));
}

TEST_F(RemoteConfigControllerTest, AnAbsentValueLeavesEveryAssetBitForBitAndTheEventIsRaised) {
  int raised = 0;
  GameEventListener listener(downloaded);
  listener.AddTarget([&] { ++raised; });
  listener.RegisterSelf();
  RemoteConfigController& controller = Controller();
  world.Step();
  // Values that are easily damaged by a trip through text: fractions without an exact binary form,
  // the largest float and the smallest normal one. 16777217 is 2^24 + 1, which a float already
  // rounds to 16777216.
  for (float value : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, 16777217.0f, 7.0e-6f}) {
    price->value = value;
    unlock->value = std::numeric_limits<int>::max();
    // The document is valid but names none of the assets, so the update runs and the event is
    // raised with nothing to replace.
    Serve(R"({"Unrelated": 1})");
    EXPECT_EQ(std::bit_cast<uint32_t>(price->value), std::bit_cast<uint32_t>(value)) << value;
    // Formatting must keep enough digits for parsing to return the very same float.
    EXPECT_EQ(RemoteConfigController::ParseFloat(RemoteConfigController::FormatFloat(value)), value);
    EXPECT_EQ(unlock->value, std::numeric_limits<int>::max());
  }
  EXPECT_EQ(greeting->value, "Hello");
  EXPECT_TRUE(testAds->value);
  // Six values were served, and each notice counts once even though no asset changed.
  EXPECT_EQ(raised, 6);
  EXPECT_EQ(controller.updates(), 6);
  Serve(R"({"Greeting": "Hi"})");
  EXPECT_EQ(greeting->value, "Hi");
  listener.UnregisterSelf();
}

TEST_F(RemoteConfigControllerTest, ASecondControllerDestroysTheFirstAndAloneAnswersTheNotice) {
  RemoteConfigController& first = Controller("First");
  // This handle turns false once the object is destroyed. The plain reference must not be used
  // after that, so the later check goes through the handle.
  Ref<GameObject> firstObject(first.gameObject());
  world.Step();
  ASSERT_TRUE(first.subscribed());
  RemoteConfigController& second = Controller("Second");
  EXPECT_EQ(RemoteConfigController::Instance(), &second);
  // Read before the next frame, while the first controller's object still exists; it is gone after
  // the step that follows.
  EXPECT_FALSE(first.subscribed()) << "the older one stops listening at once";
  world.Step();
  EXPECT_FALSE(firstObject);
  EXPECT_TRUE(second.subscribed());
  int raised = 0;
  GameEventListener listener(downloaded);
  listener.AddTarget([&] { ++raised; });
  listener.RegisterSelf();
  Serve(R"({"CareerUnlockLevel": 9})");
  EXPECT_EQ(unlock->value, 9);
  // Had the first controller still been listening, the same notice would have raised the event
  // twice.
  EXPECT_EQ(raised, 1) << "one notice, one update";
  EXPECT_EQ(second.updates(), 1);
  listener.UnregisterSelf();
}

}  // namespace
}  // namespace kerbside
