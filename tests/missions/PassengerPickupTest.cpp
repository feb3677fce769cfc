// Passenger stops: the choice of one passenger among the candidates, boarding along the
// vehicle's way in, drop-offs sending out exactly those aboard (the pre-seated passengers
// when nobody is), the braking, the routine's timeline on game and real time, and a stop
// that fires once.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>

#include "missions/PassengerStopScene.h"
#include "traffic/HoldSpeed.h"
#include "platform/engine/Random.h"

namespace kerbside {
namespace {

float Speed(const VehicleController& car) { return glm::length(car.rigidbody()->velocity()); }

TEST(PassengerSelectorTest, ChoosesEachOfItsCandidatesAndNothingBeyondThem) {
  TestWorld world;
  std::set<int> chosen;
  // Fixed seeds make the run repeatable. Were the three candidates equally likely, the chance of
  // 40 draws missing one of them would be about 3 times (2/3)^40, under one in a million.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    PassengerSelector* selector = nullptr;
    PassengerPickupController* stop = nullptr;
    world.Build([&] {
      stop = &GameObject::Create("Stop").AddComponent<PassengerPickupController>();
      selector = &GameObject::Create("Selector").AddComponent<PassengerSelector>();
      selector->pickUpController = Ref<PassengerPickupController>(*stop);
      for (int i = 0; i < 3; ++i) {
        GameObject& candidate = GameObject::Create("Candidate" + std::to_string(i));
        candidate.AddComponent<WaypointMover>().SetEnabled(false);
        selector->passengers.emplace_back(candidate);
      }
    });
    world.Step();
    int shown = -1, count = 0;
    for (int i = 0; i < 3; ++i) {
      if (selector->passengers[i]->activeSelf()) {
        shown = i;
        ++count;
      }
    }
    // This must hold before shown is used as an index: with nobody active it would still be -1.
    ASSERT_EQ(count, 1) << "seed " << seed;
    ASSERT_EQ(stop->passengers.size(), 1u);
    EXPECT_EQ(&stop->passengers[0]->gameObject(), selector->passengers[shown].get());
    chosen.insert(shown);
    Destroy(stop->gameObject());
    Destroy(selector->gameObject());
    // Candidates are created at the root, not under the selector, so they are destroyed one by
    // one. The selector's list is still read here, which relies on Destroy taking effect no
    // earlier than the next step.
    for (const auto& c : selector->passengers) Destroy(c.get());
    world.Step();
  }
  EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST_F(PassengerStopTest, APickUpBoardsExactlyTheChosenPassengerAlongTheWayIn) {
  PassengerPickupController& stop = Stop(20.0f, false);
  ASSERT_EQ(stop.passengers.size(), 1u);
  WaypointMover& chosen = *stop.passengers[0];
  RollInto(stop);
  // RunTo counts real time from the entry. Walking starts at about 1.5 s, so its 8 s limit ends
  // near 9.5 s, and the checks at 9.4 and 9.6 s stand on either side of that.
  RunTo(1.6);
  EXPECT_EQ(chosen.transform().parent(), &car->transform()) << "boards as a child of the vehicle";
  EXPECT_TRUE(chosen.enabled());
  EXPECT_EQ(chosen.waypointsHolder.get(), paths->waypointIn.get());
  EXPECT_EQ(chosen.GetComponent<Animator>()->history().back(), "SetTrigger Walk");
  EXPECT_EQ(Aboard(), std::vector<std::string>{chosen.gameObject().name()});
  for (const char* name : {"Candidate0", "Candidate1", "Candidate2"}) {
    GameObject* other = GameObject::Find(name);
    // A candidate that was not chosen may not be found at all, so null is accepted and only a
    // found one is compared.
    if (other) {
      EXPECT_EQ(other, &chosen.gameObject()) << "only the chosen one is about";
    }
  }
  RunTo(9.4);
  EXPECT_TRUE(chosen.gameObject().activeSelf());
  RunTo(9.6);
  EXPECT_FALSE(chosen.gameObject().activeSelf()) << "vanished inside 8 s after it started walking";
  EXPECT_EQ(Aboard(), std::vector<std::string>{chosen.gameObject().name()}) << "still aboard";
}

TEST_F(PassengerStopTest, DropOffsSendOutThoseAboardThenThePreSeatedThenNobody) {
  PassengerPickupController& pickUp = Stop(20.0f, false);
  PassengerPickupController& first = Stop(40.0f, true);
  PassengerPickupController& second = Stop(60.0f, true);
  PassengerPickupController& third = Stop(80.0f, true);
  const std::string boarded = pickUp.passengers[0]->gameObject().name();
  RollInto(pickUp);
  // The stop keeps the car kinematic until its routine ends, so the next RollInto has to wait for
  // that before it can set the car moving.
  RunToTheEnd(pickUp);

  RollInto(first);
  RunTo(1.6);
  EXPECT_EQ(Names(first.passengers), std::vector<std::string>{boarded});
  // Someone who boarded earlier leaves the vehicle as the walk starts, near 1.5 s. The flag is
  // true for the pre-seated, who stay attached until the door opens near 2.5 s.
  EXPECT_FALSE(first.dontRemoveParentEarly);
  WaypointMover& out = *first.passengers[0];
  EXPECT_EQ(out.waypointsHolder.get(), paths->wayPointOut.get());
  EXPECT_EQ(out.transform().parent(), nullptr) << "off the vehicle as it starts walking";
  EXPECT_TRUE(out.gameObject().activeSelf() && out.enabled()) << "back out of the vehicle";
  EXPECT_TRUE(Aboard().empty());
  RunToTheEnd(first);

  // Nobody is aboard now, so this drop-off falls back on the vehicle's pre-seated pair and uses it
  // up, which leaves the third stop with nobody.
  RollInto(second);
  RunToTheEnd(second);
  EXPECT_EQ(Names(second.passengers), (std::vector<std::string>{"SeatedA", "SeatedB"}));

  RollInto(third);
  RunToTheEnd(third);
  EXPECT_TRUE(third.passengers.empty()) << "nobody gets off twice";
}

TEST_F(PassengerStopTest, PreSeatedPassengersStayOnTheVehicleUntilTheDoorOpens) {
  PassengerPickupController& stop = Stop(20.0f, true);
  RollInto(stop);
  EXPECT_TRUE(stop.dontRemoveParentEarly);
  RunTo(1.6);
  ASSERT_EQ(stop.passengers.size(), 2u);
  WaypointMover& seated = *stop.passengers[0];
  EXPECT_TRUE(seated.enabled());
  EXPECT_EQ(seated.transform().parent(), &car->transform());
  RunTo(2.6);
  EXPECT_EQ(DoorCount("Open"), 1);
  EXPECT_EQ(seated.transform().parent(), nullptr);
}

TEST_F(PassengerStopTest, TheRoutineRunsItsTimelineAndOnPastAPause) {
  PassengerPickupController& stop = Stop(20.0f, false, /*forBus=*/true);
  Collider& last = *stop.busLastWaypointCollider;
  RollInto(stop);
  EXPECT_FALSE(last.enabled()) << "a bus stop switches its last waypoint off";
  EXPECT_FALSE(stop.GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(stop.GetComponent<MeshRenderer>()->enabled());
  // Each pair of times from here on stands on either side of one step: the fade at about 0.5 s,
  // parking at 1.5 s, the door opening at 2.5 s and closing at 8 s, the release at 9 s and the
  // HUD's return at about 9.2 s.
  RunTo(0.45);
  EXPECT_TRUE(hud->activeSelf());
  RunTo(0.6);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(fader->activeSelf());
  // The pause comes only after the fade has begun, since the first half second runs on game time
  // and would not end while the game stands still.
  Time::timeScale = 0.0f;  // paused from here on: the rest runs on real time
  RunTo(1.6);
  EXPECT_TRUE(car->rigidbody()->isKinematic());
  EXPECT_LT(Vec3::Distance(car->transform().position(), stop.transform().position()), 1e-3f) << "parked on the stop";
  EXPECT_TRUE(paths->staticCam->activeSelf());
  EXPECT_FALSE(stop.busStopRenderer->activeSelf());
  EXPECT_EQ(DoorCount("Open"), 0);
  RunTo(2.6);
  EXPECT_EQ(DoorCount("Open"), 1);
  RunTo(7.9);
  EXPECT_EQ(DoorCount("Close"), 0);
  RunTo(8.1);
  EXPECT_EQ(DoorCount("Close"), 1);
  RunTo(8.9);
  EXPECT_TRUE(car->rigidbody()->isKinematic());
  RunTo(9.1);
  EXPECT_FALSE(car->rigidbody()->isKinematic());
  EXPECT_FALSE(hud->activeSelf());
  RunTo(9.3);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(fader->activeSelf());
  EXPECT_FALSE(paths->staticCam->activeSelf());
  EXPECT_TRUE(stop.finished());
  Time::timeScale = 1.0f;
}

TEST_F(PassengerStopTest, TheFirstHalfSecondWaitsForTheGame) {
  PassengerPickupController& stop = Stop(20.0f, false);
  RollInto(stop);
  Time::timeScale = 0.0f;
  RunTo(3.0);
  EXPECT_TRUE(hud->activeSelf()) << "the game stands still before the fade";
  Time::timeScale = 1.0f;
  // The three paused seconds used up none of the half second; 0.6 s after the game resumes it has
  // passed.
  RunTo(3.6);
  EXPECT_FALSE(hud->activeSelf());
}

TEST_F(PassengerStopTest, EnteringAtTwentyTheBrakingTakesFivePercentAFrameUntilOneThenNeverAgain) {
  PassengerPickupController& stop = Stop(30.0f, false);
  car->rigidbody()->SetVelocity({0, 0, 20});
  // RollInto is not used, so the fixture's entry time stays unset and RunTo would count from the
  // wrong moment; this test waits on conditions and frames instead.
  ASSERT_TRUE(world.StepUntil([&] { return stop.entered(); }, 3.0f));
  const float atEntry = Speed(*car);
  world.Step(10);
  // Physics takes a little more (air and tyres), the stop takes 5 % a frame.
  EXPECT_NEAR(Speed(*car), atEntry * std::pow(0.95f, 10.0f), 0.6f);
  ASSERT_TRUE(world.StepUntil([&] { return stop.alreadyStopped; }, 1.5f));
  EXPECT_LE(Speed(*car), PassengerPickupController::kStoppedBelow + 0.05f);
  RunToTheEnd(stop);
  car->rigidbody()->SetVelocity({0, 0, 10});
  world.Step(5);
  // Five braked frames would bring 10 m/s down to about 7.7, so a speed above 9 shows that no
  // braking took place.
  EXPECT_GT(Speed(*car), 9.0f) << "released, the vehicle is not braked again";
}

TEST_F(PassengerStopTest, ParkingEndsTheBrakingOfAVehicleThatNeverSlowed) {
  PassengerPickupController& stop = Stop(20.0f, false);
  // A driver holding it at 8 m/s, whatever the stop does, until it is parked.
  auto& held = car->gameObject().AddComponent<HoldSpeed>();
  held.metresPerSecond = 8.0f;
  held.wrapAt = 1000.0f;
  ASSERT_TRUE(world.StepUntil([&] { return stop.entered(); }, 4.0f));
  // Taken by hand because RollInto, which otherwise records it, is not used here; RunTo depends on
  // it.
  entered = Time::unscaledTime;
  // Held at 8 m/s, the car does not slow to the stopping threshold, so parking near 1.5 s is what
  // has to set the flag.
  RunTo(1.4);
  EXPECT_FALSE(stop.alreadyStopped);
  RunTo(1.6);
  EXPECT_TRUE(stop.alreadyStopped) << "parked on the stop";
  // Left in place, it would go on holding 8 m/s and the check for more than 9 would fail.
  Destroy(held);
  RunToTheEnd(stop);
  car->rigidbody()->SetVelocity({0, 0, 10});
  world.Step(5);
  EXPECT_GT(Speed(*car), 9.0f) << "released, the vehicle is not braked";
}

TEST_F(PassengerStopTest, AStopFiresOnceAndOnlyForAVehicleWithPassengerPaths) {
  PassengerPickupController& stop = Stop(20.0f, false);
  // A vehicle without passenger paths is as if nothing drove in.
  VehicleController& van = MakeCar("Van", {6, 0, 10});
  van.transform().SetEulerAngles({0, -90, 0});
  van.canControl = false;
  van.rigidbody()->SetVelocity({-6, 0, 0});
  world.StepSeconds(2.5f);
  EXPECT_FALSE(stop.entered());
  Destroy(van.gameObject());

  RollInto(stop);
  // A copy, not a reference, so that a second firing that changed the stop's list would show in
  // the comparison.
  const auto passengers = stop.passengers;
  RunToTheEnd(stop);
  // Back out and in again.
  car->transform().SetPosition({0, 0, 10});
  car->rigidbody()->SetVelocity({0, 0, 6});
  world.StepSeconds(3.0f);
  EXPECT_EQ(stop.passengers, passengers);
  EXPECT_EQ(DoorCount("Open"), 1);
  EXPECT_EQ(Aboard().size(), 1u);
}

}  // namespace
}  // namespace kerbside
