// The level hazards: the vehicle's health (four damaging crashes fail the level, every
// later one fails it again) and the speed budget (20 s above 60 km/h in all), with their
// bars, warnings and failure hooks.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleScene.h"
#include "support/TestWorld.h"
#include "traffic/BarFill.h"
#include "traffic/HoldSpeed.h"
#include "traffic/SpeedLimitController.h"
#include "traffic/TrafficDamageController.h"

namespace kerbside {
namespace {

// A bar, its panel and a warning image, as the HUD gives them to a hazard.
struct HazardHud {
  GameObject* holder = nullptr;
  Image* bar = nullptr;
  GameObject* warning = nullptr;

  // The returned pointers are borrowed: the struct creates the objects but never destroys them.
  static HazardHud Make(const std::string& name) {
    HazardHud hud;
    hud.holder = &GameObject::Create(name + "Bar");
    // Panel and warning both start hidden, so when a test later finds one active, the hazard
    // itself must have switched it on.
    hud.holder->SetActive(false);
    hud.bar = &GameObject::Create("Fill", &hud.holder->transform()).AddComponent<Image>();
    hud.warning = &GameObject::Create(name + "Warning");
    hud.warning->SetActive(false);
    return hud;
  }
};

// ---------------------------------------------------------------- health

class DamageTest : public ::testing::Test {
 protected:
  // Ground, a parked car that is not the player's, the damage controller with its HUD and,
  // unless told otherwise, the player's car.
  void Open(bool withPlayer = true) {
    // Building everything in one go lets the references and the failure hook be set before the
    // controller starts to run.
    world.Build([&] {
      MakeGround();
      other = &MakeCar("ParkedCar", {20, 0, 0});
      hud = HazardHud::Make("Health");
      damage = &GameObject::Create("Damage").AddComponent<TrafficDamageController>();
      damage->healthBarHolder = Ref<GameObject>(hud.holder);
      damage->healthBar = Ref<Image>(hud.bar);
      damage->damageImage = Ref<GameObject>(hud.warning);
      // Crash() raises hits only after it has stepped the world, so this stores the number of
      // crashes already finished. A failure during the fourth crash is therefore recorded as 3.
      damage->onLevelFailed.AddListener([this] { failedAt.push_back(hits); });
      GameObject& wall = GameObject::Create("Wall");
      wall.transform().SetPosition({0, 1, 12});
      wall.AddComponent<BoxCollider>().SetSize({8, 2, 1});
    });
    // The player's car is registered after the build, so the controller has to pick it up later
    // from the registry.
    if (withPlayer) SpawnPlayer();
  }
  void SpawnPlayer() {
    player = &MakeCar("Player");
    VehicleRegistry::RegisterPlayerVehicle(*player, false);
  }
  // From the start line into the wall at 12 m/s, as a crash the vehicle reports.
  void Crash() {
    // The last crash leaves the car at the wall, perhaps spinning. Position, rotation and spin are
    // reset so that each run starts alike.
    player->transform().SetPositionAndRotation(Vec3::zero, Quat::identity);
    player->rigidbody()->SetAngularVelocity(Vec3::zero);
    player->rigidbody()->SetVelocity({0, 0, 12});
    // The wall is 1 deep and centred at z = 12, so its near face is at 11.5. At 12 m/s that is
    // less than a second away, and 1.5 s is enough for the impact to happen and be handled.
    world.StepSeconds(1.5f);
    ++hits;
    fills.push_back(hud.bar->fillAmount());
  }

  TestWorld world;
  VehicleController* other = nullptr;
  VehicleController* player = nullptr;
  HazardHud hud;
  TrafficDamageController* damage = nullptr;
  // Crashes completed so far; the failure hook reads it while one is still under way.
  int hits = 0;
  std::vector<int> failedAt;
  std::vector<float> fills;
};

// Health starts at 4 and loses 1 a crash, so the bar shows 3/4, 2/4, 1/4 and 0. The fifth crash
// takes health to -1: the bar stays clamped at 0, but the health itself is not clamped and the
// hook fires again.
TEST_F(DamageTest, TheFourthCrashFailsTheLevelAndAFifthFailsItAgain) {
  Open();
  // Damage is switched on one second after the start. Crashing sooner would meet a car whose
  // useDamage is still false.
  world.StepSeconds(1.2f);
  EXPECT_TRUE(hud.holder->activeSelf());
  EXPECT_FLOAT_EQ(hud.bar->fillAmount(), 1.0f);
  for (int i = 0; i < 5; ++i) Crash();
  EXPECT_EQ(fills, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  EXPECT_EQ(failedAt, (std::vector<int>{3, 4})) << "hooks invoked on the fourth and the fifth crash";
  EXPECT_FLOAT_EQ(damage->currentHealth, -1.0f);
}

// The hits come at 0 s and 1.0 s and the check at 2.1 s. If the second hit restarted the two
// seconds, the flash would last until 3.0 s and still be showing.
TEST_F(DamageTest, TheFlashShowsForTwoSecondsOfRealTimeFromTheFirstOfQuickHits) {
  Open();
  world.StepSeconds(1.2f);
  damage->TakeDamage();
  EXPECT_TRUE(hud.warning->activeSelf());
  Time::timeScale = 0.0f;  // paused: the flash still goes
  world.StepSeconds(1.0f);
  damage->TakeDamage();
  world.StepSeconds(1.1f);
  EXPECT_FALSE(hud.warning->activeSelf()) << "two seconds after the first hit";
  // timeScale is static, so the pause is undone here rather than left set for later code.
  Time::timeScale = 1.0f;
}

// The checks fall at 0.9 s and 1.1 s, either side of the one-second delay. With the time scale at
// 0, a delay counted in game time would not end at all.
TEST_F(DamageTest, DamageComesOnForThePlayersVehicleASecondAfterTheStartEvenWhilePaused) {
  Open();
  Time::timeScale = 0.0f;
  world.StepSeconds(0.9f);
  EXPECT_FALSE(player->useDamage);
  world.StepSeconds(0.2f);
  Time::timeScale = 1.0f;
  EXPECT_TRUE(player->useDamage);
  EXPECT_FALSE(other->useDamage) << "a vehicle that is not the player's";
  EXPECT_EQ(damage->vehicle(), player);
}

// The one-second delay runs out long before the car exists, so the controller has to keep looking.
// Once the car is registered a single frame is enough, with no second delay, and the first crash
// then takes health from 4 to 3.
TEST_F(DamageTest, APlayerWhoArrivesLateStillGetsDamageSwitchedOn) {
  Open(/*withPlayer=*/false);
  world.StepSeconds(3.0f);
  EXPECT_FALSE(other->useDamage);
  EXPECT_EQ(damage->vehicle(), nullptr);
  SpawnPlayer();
  world.Step();
  EXPECT_TRUE(player->useDamage);
  Crash();
  EXPECT_FLOAT_EQ(damage->currentHealth, 3.0f);
}

// ---------------------------------------------------------------- bars

struct FillCase {
  // What remains, the full amount, and the share of the bar expected for them.
  float left, max, fill;
};
// Lets googletest print a failing case as "3 of 4" instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FillCase& c) { return os << c.left << " of " << c.max; }

class BarFills : public ::testing::TestWithParam<FillCase> {};

TEST_P(BarFills, StayWithinNoneAndFull) { EXPECT_FLOAT_EQ(BarFill(GetParam().left, GetParam().max), GetParam().fill); }

// 3 of 4 is a plain share. -1 of 4 would be -0.25 and 6 of 4 would be 1.5, so both are clamped. A
// maximum of zero or less gives an empty bar, which keeps 1/0 from becoming infinity and 0/0 from
// becoming NaN.
INSTANTIATE_TEST_SUITE_P(Shares, BarFills,
                         ::testing::Values(FillCase{3, 4, 0.75f}, FillCase{-1, 4, 0.0f}, FillCase{6, 4, 1.0f},
                                           FillCase{1, 0, 0.0f}, FillCase{0, 0, 0.0f}, FillCase{2, -3, 0.0f}));

// Open() is not used because maxHealth has to be 0 before the controller starts. The panel, the
// warning and the player's car are left out, so the controller must also manage without them.
TEST_F(DamageTest, AHealthOfNoHitsShowsAnEmptyBar) {
  world.Build([&] {
    hud = HazardHud::Make("Health");
    damage = &GameObject::Create("Damage").AddComponent<TrafficDamageController>();
    damage->maxHealth = 0.0f;
    damage->healthBar = Ref<Image>(hud.bar);
  });
  world.Step();
  EXPECT_FLOAT_EQ(hud.bar->fillAmount(), 0.0f);
}

// ---------------------------------------------------------------- speed budget

class SpeedBudgetTest : public ::testing::Test {
 protected:
  void Open() {
    world.Build([&] {
      MakeGround();
      hud = HazardHud::Make("OffSpeed");
      limit = &GameObject::Create("SpeedLimit").AddComponent<SpeedLimitController>();
      limit->offSpeedBarHolder = Ref<GameObject>(hud.holder);
      limit->offSpeedBar = Ref<Image>(hud.bar);
      limit->damageIndicator = Ref<GameObject>(hud.warning);
      auto& scream = limit->gameObject().AddComponent<AudioSource>();
      scream.clip = std::make_shared<AudioClip>("scream", 2.0f);
      // A looping sound does not run out by itself, so when isPlaying() later turns false the
      // controller must have stopped it.
      scream.loop = true;
      limit->passengersScream = Ref<AudioSource>(scream);
      limit->onLevelFailed.AddListener([this] { ++failed; });
    });
    // The panel is expected to be up after one frame, before any player vehicle is registered.
    world.Step();
    EXPECT_TRUE(hud.holder->activeSelf());
    player = &MakeCar("Player");
    VehicleRegistry::RegisterPlayerVehicle(*player, false);
    // HoldSpeed starts at 0 m/s and sets the velocity again in each physics step, so the car keeps
    // exactly the speed a test asks for.
    cruise = &player->gameObject().AddComponent<HoldSpeed>();
  }
  // Valid only after Open(), which sets the reference.
  AudioSource& scream() { return *limit->passengersScream; }

  TestWorld world;
  HazardHud hud;
  SpeedLimitController* limit = nullptr;
  VehicleController* player = nullptr;
  HoldSpeed* cruise = nullptr;
  int failed = 0;
};

// Each stretch lasts 0.2 + 4.7 = 4.9 s, which is 4.9 / 20 = 0.245 of the budget. Four of them
// spend 19.6 s and leave the bar at 0.02. The slow drives between them neither spend time nor give
// any back.
TEST_F(SpeedBudgetTest, TwentySecondsAbove60InStretchesFailTheLevelAndEachStretchScreamsAgain) {
  Open();
  for (int stretch = 0; stretch < 4; ++stretch) {
    SCOPED_TRACE("stretch " + std::to_string(stretch + 1));
    cruise->SetKmh(61.0f);
    world.StepSeconds(0.2f);
    EXPECT_TRUE(scream().isPlaying());
    // Only 0.2 s have passed, so a playback position under 0.25 s shows that the clip began from
    // its start and did not resume where the last stretch left it.
    EXPECT_LT(scream().time(), 0.25f) << "the scream starts again";
    EXPECT_TRUE(hud.warning->activeSelf());
    world.StepSeconds(4.7f);
    EXPECT_EQ(failed, 0);
    EXPECT_NEAR(hud.bar->fillAmount(), 1.0f - (stretch + 1) * 0.245f, 0.01f);
    cruise->SetKmh(40.0f);
    world.StepSeconds(2.0f);
    EXPECT_FALSE(scream().isPlaying());
    EXPECT_FALSE(hud.warning->activeSelf());
  }
  // 19.6 s spent; the rest of the budget goes in the next stretch.
  cruise->SetKmh(61.0f);
  // 0.4 s of the budget is left, so half a second above the limit is enough to use it up.
  world.StepSeconds(0.5f);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(limit->hasEnded());
  EXPECT_FLOAT_EQ(hud.bar->fillAmount(), 0.0f);
  // The car still does 61 km/h here, so a controller that went on counting could call the hook
  // again.
  world.StepSeconds(2.0f);
  EXPECT_EQ(failed, 1) << "failed once; the component then rests";
}

TEST_F(SpeedBudgetTest, NothingIsSpentAt60OrWhilePaused) {
  Open();
  cruise->SetKmh(59.9f);
  world.StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(limit->timeLeft(), 20.0f);
  cruise->SetKmh(61.0f);
  world.StepSeconds(1.0f);
  Time::timeScale = 0.0f;
  // Read after a second above the limit, so spending has already begun; an unchanged value then
  // shows that the pause stopped it.
  const float left = limit->timeLeft();
  world.StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(limit->timeLeft(), left);
  Time::timeScale = 1.0f;
}

// The controller has no bar, warning, sound or hook here and must still count. The time spent
// belongs to it and not to the vehicle: one second in each of two cars takes 20 to 19 and then to
// 18.
TEST_F(SpeedBudgetTest, WaitsForAPlayerVehicleAndFollowsANewOne) {
  world.Build([&] { limit = &GameObject::Create("SpeedLimit").AddComponent<SpeedLimitController>(); });
  world.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(limit->timeLeft(), 20.0f);
  player = &MakeCar("Player");
  VehicleRegistry::RegisterPlayerVehicle(*player, false);
  player->gameObject().AddComponent<HoldSpeed>().SetKmh(80.0f);
  world.StepSeconds(1.0f);
  EXPECT_NEAR(limit->timeLeft(), 19.0f, 0.05f);
  Destroy(player->gameObject());
  // This frame lets the destruction finish before the next car is registered.
  world.Step();
  VehicleController& next = MakeCar("NextPlayer", {5, 0, 0});
  VehicleRegistry::RegisterPlayerVehicle(next, false);
  next.gameObject().AddComponent<HoldSpeed>().SetKmh(80.0f);
  world.StepSeconds(1.0f);
  EXPECT_NEAR(limit->timeLeft(), 18.0f, 0.05f);
}

}  // namespace
}  // namespace kerbside
