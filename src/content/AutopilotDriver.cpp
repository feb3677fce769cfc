#include "content/AutopilotDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "content/AutopilotStops.h"
#include "missions/PassengerPickupController.h"
#include "objectives/Checkpoint.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/waterCollision.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneQueries.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicles/Autopilot.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {
namespace {

constexpr float kTimeLimit = 90.0f;     // seconds of game time for one destination
constexpr float kFinalStraight = 4.5f;  // metres of straight driving onto a bay

// The destinations as a player sees them; the autopilot's log lines name them so.
constexpr const char* kPrecisionBayWords = "the blue bay";
constexpr const char* kHardBayWords = "the parking spot";
constexpr const char* kPlainWords = "the green marker";

// Where the autopilot should stop the vehicle's origin, and how it drives in.
struct Plan {
  Vector3 position{0.0f};
  float yaw = 0.0f;
  Autopilot::Arrival arrival = Autopilot::Arrival::Either;
  float finalStraight = kFinalStraight;
  std::string name;
};

constexpr const char* kNoDestination = "this level has no destination to drive to";

// The destinations the level switched on (inactive ones are not found).
bool AnyDestination() {
  return FindObjectOfType<ParkingPrecisionFinalDestination>() || FindObjectOfType<ParkingFinalDestination>() ||
         FindObjectOfType<FinalDestination>();
}

float YawOf(const Transform& t) { return t.eulerAngles().y; }

// Backing into the plain destination: the vehicle faces out of it, and drives the last
// metres straight backwards so that it enters squarely (the trigger checks on entry).
Plan BackInto(const FinalDestination& plain, const VehicleController& car) {
  Plan plan;
  plan.position = plain.transform().position();
  plan.yaw = YawOf(plain.transform()) + 180.0f;
  plan.arrival = Autopilot::Arrival::Reverse;
  plan.name = kPlainWords;
  float halfDepth = 5.0f;
  if (const BoxCollider* box = plain.GetComponent<BoxCollider>()) halfDepth = 0.5f * box->size().z;
  // How far the vehicle's tail reaches behind its origin.
  float tail = 2.0f;
  for (const BoxCollider* c : car.gameObject().GetComponentsInChildren<BoxCollider>()) {
    if (!c->isTrigger()) tail = std::max(tail, 0.5f * c->size().z - c->transform().localPosition().z);
  }
  plan.finalStraight = halfDepth + tail + 1.0f;
  return plan;
}

// The chain of checkpoints the current level still wants passed, or nullptr.
Checkpoint* ActiveChain() {
  for (Checkpoint* chain : FindObjectsOfType<Checkpoint>()) {
    Transform* next = chain->isCurrentLevel ? chain->Current() : nullptr;
    if (next && next->gameObject().activeInHierarchy()) return chain;
  }
  return nullptr;
}

// Rides on the vehicle while the autopilot works through checkpoints: once it has passed
// one, it sets off for the next checkpoint, or for the destination after the last.
class AutopilotLegs : public Behaviour {
 public:
  void Update() override {
    Autopilot* pilot = GetComponent<Autopilot>();
    if (!onLeg || !pilot || pilot->state() != Autopilot::State::Arrived) return;
    onLeg = false;
    if (auto error = AutopilotDriver::DriveToDestination()) Debug::LogWarning("Autopilot: " + *error);
  }
  bool onLeg = false;
};

}  // namespace

std::optional<std::string> AutopilotDriver::DriveToDestination() {
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  if (!car) return std::string("there is no player vehicle to drive");
  AutopilotStops* round = car->GetComponent<AutopilotStops>();
  if (!round) round = &car->gameObject().AddComponent<AutopilotStops>();
  // The stops of the level that nobody has served yet, in the order the level lists them.
  std::vector<Ref<PassengerPickupController>> stops;
  for (PassengerPickupController* stop : FindObjectsOfType<PassengerPickupController>()) {
    if (!stop->entered()) stops.emplace_back(stop);
  }
  if (!stops.empty()) {
    if (!AnyDestination()) return std::string(kNoDestination);
    round->Begin(std::move(stops));
    return std::nullopt;
  }
  round->End();
  return DriveToFinalDestination(*car);
}

std::optional<std::string> AutopilotDriver::DriveToFinalDestination(VehicleController& vehicle) {
  VehicleController* car = &vehicle;
  // The destinations the level switched on (inactive ones are not found).
  ParkingPrecisionFinalDestination* precision = FindObjectOfType<ParkingPrecisionFinalDestination>();
  ParkingFinalDestination* hard = FindObjectOfType<ParkingFinalDestination>();
  FinalDestination* plain = FindObjectOfType<FinalDestination>();
  Checkpoint* chain = ActiveChain();
  if (!precision && !hard && !plain && !chain) return std::string(kNoDestination);

  Plan plan;
  if (chain) {
    // Through the next checkpoint first, lined up with its gate.
    Transform& next = *chain->Current();
    plan.position = next.position();
    plan.yaw = YawOf(next);
    plan.finalStraight = 3.0f;
    plan.name = fmt::format("checkpoint {0}", chain->CPIndex + 1);
  } else if (plain && plain->reverseParking) {
    // Backing in is asked for: that wins over a precision bay at the same place, which
    // would want the vehicle facing into it.
    plan = BackInto(*plain, *car);
  } else if (precision || hard) {
    // Parking precisely in the bay also completes a plain destination around it.
    Behaviour* bay = precision ? static_cast<Behaviour*>(precision) : static_cast<Behaviour*>(hard);
    plan.position = bay->transform().position();
    plan.yaw = YawOf(bay->transform());
    plan.name = precision ? kPrecisionBayWords : kHardBayWords;
  } else {
    plan.position = plain->transform().position();
    plan.yaw = YawOf(plain->transform());
    plan.name = kPlainWords;
  }

  Autopilot* pilot = &Pilot(*car);
  pilot->finalStraight = plan.finalStraight;
  // Done once any destination of the level has taken the vehicle.
  Ref<ParkingPrecisionFinalDestination> precisionRef(precision);
  Ref<ParkingFinalDestination> hardRef(hard);
  Ref<FinalDestination> plainRef(plain);
  pilot->reached = [precisionRef, hardRef, plainRef] {
    return (precisionRef && precisionRef->reached) || (hardRef && hardRef->reached) ||
           (plainRef && plainRef->levelIsOver);
  };
  AutopilotLegs* legs = car->GetComponent<AutopilotLegs>();
  if (!legs) legs = &car->gameObject().AddComponent<AutopilotLegs>();
  legs->onLeg = chain != nullptr;
  if (chain) {
    // A checkpoint counts once the chain has moved past it.
    Ref<Checkpoint> chainRef(chain);
    const int index = chain->CPIndex;
    pilot->reached = [chainRef, index] { return !chainRef || chainRef->CPIndex > index; };
  }
  pilot->DriveTo(plan.position, plan.yaw, plan.arrival, plan.name);
  return std::nullopt;
}

Autopilot& AutopilotDriver::Pilot(VehicleController& car) {
  Autopilot* pilot = car.GetComponent<Autopilot>();
  if (!pilot) pilot = &car.gameObject().AddComponent<Autopilot>();
  pilot->timeLimit = kTimeLimit;
  pilot->finalStraight = kFinalStraight;
  // Water is no collider, but driving into it ends the level.
  pilot->keepOut.clear();
  for (waterCollision* water : FindObjectsOfType<waterCollision>()) {
    if (const BoxCollider* box = water->GetComponent<BoxCollider>()) {
      if (auto footprint = Autopilot::FootprintOf(*box)) pilot->keepOut.push_back(*footprint);
    }
  }
  return *pilot;
}

void AutopilotDriver::Off() {
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  if (AutopilotStops* round = car ? car->GetComponent<AutopilotStops>() : nullptr) round->End();
  Autopilot* pilot = car ? car->GetComponent<Autopilot>() : nullptr;
  if (AutopilotLegs* legs = car ? car->GetComponent<AutopilotLegs>() : nullptr) legs->onLeg = false;
  if (!pilot || pilot->state() == Autopilot::State::Off) return;
  pilot->Stop();
  Debug::Log("Autopilot: off");
}

std::string AutopilotDriver::State() {
  VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
  Autopilot* pilot = car ? car->GetComponent<Autopilot>() : nullptr;
  if (!pilot) return "off";
  // Between stops, and waiting at one, the round is still being driven.
  const AutopilotStops* round = car->GetComponent<AutopilotStops>();
  if (round && round->underway() && pilot->state() != Autopilot::State::GaveUp) return "driving";
  return Autopilot::StateName(pilot->state());
}

}  // namespace kerbside
