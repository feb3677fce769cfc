#pragma once
// Drives the vehicle it sits on to a target pose and stops there, through the vehicle's
// VehicleInput only, as a driver would: it starts the engine, plans a way around the
// obstacles it finds in the physics world (forwards and backwards, at the vehicle's
// turning radius, ending with a straight run onto the target), follows it with pure
// pursuit steering and a speed controller, works the gears the way the gearbox mode asks,
// and lines up within the heading tolerance. It plans again when it strays, when it gets
// stuck or starts against something (backing off first), and when it stops askew; it gives
// up after its time limit. It writes "Autopilot: " lines to the debug log.
//
//     auto& pilot = car.gameObject().AddComponent<Autopilot>();
//     pilot.DriveTo(bay.position(), bay.eulerAngles().y, Autopilot::Arrival::Either, "Bay");

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/vehicles/DrivePlanner.h"
#include "platform/vehicles/GroundBox.h"
#include "platform/vehicles/GroundPose.h"

namespace kerbside {

class Collider;
class VehicleController;

class Autopilot : public Behaviour {
 public:
  using Arrival = DrivePlanner::Arrival;
  enum class State { Off, Driving, Arrived, GaveUp };

  // --- settings ---
  float timeLimit = 90.0f;         // seconds of game time before it gives up
  float cruiseSpeed = 20.0f;       // km/h on straight runs
  float manoeuvreSpeed = 7.0f;     // km/h on curves and backwards
  float approachSpeed = 3.0f;      // km/h on the last metre before a stop
  float clearance = 0.35f;         // metres kept from obstacles
  float finalStraight = 4.5f;      // metres driven straight onto the target
  float headingTolerance = 1.5f;   // degrees the vehicle may end off the target's yaw
  float positionTolerance = 0.35f; // metres the vehicle may end off the target
  float steeringShare = 0.8f;      // of the full lock, for the turning radius of plans
  // Ground to stay off besides the colliders (water, say).
  std::vector<GroundBox> keepOut;
  // When set, the target only counts as reached once this holds (a trigger that took
  // the vehicle); it is asked every physics step, also before the vehicle stops.
  std::function<bool()> reached;

  // Starts driving to a pose of the vehicle's origin (world position, yaw in degrees),
  // arriving forwards, backwards or whichever is shorter. `name` is for the log.
  void DriveTo(const Vector3& position, float yawDegrees, Arrival arrival, const std::string& name);
  // Lets go of the controls and forgets the target.
  void Stop();

  State state() const { return state_; }
  // Why it gave up, or the last trouble it had.
  const std::string& problem() const { return problem_; }
  const std::string& targetName() const { return name_; }
  // Seconds of game time since DriveTo.
  float elapsed() const { return elapsed_; }
  // The plan being followed (rear-axle poses); empty before the first plan.
  const std::vector<DrivePlanner::Waypoint>& path() const { return path_; }
  // 1 when the plan drives onto the target forwards, -1 backwards, 0 without a plan.
  int arrivalDirection() const { return arrivalDirection_; }
  int replans() const { return replans_; }
  // The vehicle's shape and turning radius as the plans see them.
  DrivePlanner::Vehicle VehicleShape() const;
  // The footprints of the colliders in the open scenes that the vehicle could hit.
  std::vector<GroundBox> GatherObstacles() const;
  // A collider's footprint on the ground (box, sphere or capsule), or nothing.
  static std::optional<GroundBox> FootprintOf(const Collider& collider);

  static const char* StateName(State state);
  static void Bind(Bindings& b);
  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;
  nlohmann::json Inspect() const override;

 private:
  enum class Phase { Plan, Steer, Drive, Stop, Settle };
  struct Leg {
    int begin = 0;  // waypoint indices, inclusive; a leg starts where the last one ended
    int end = 0;
    int direction = 1;
  };

  void Measure();
  GroundPose RearAxle() const;
  GroundPose OriginPose() const;
  bool Replan(const std::string& why);
  // A short straight run away from what the vehicle touches; false when there is no room.
  bool Escape(int direction, const DrivePlanner::Request& request);
  void Follow(std::vector<DrivePlanner::Waypoint> way);
  void Track(float dt);
  void Finish();
  void GiveUp(const std::string& reason);
  void Hold();
  // Pedals and gears for driving in `direction` with `drive` and `brake` (0 to 1).
  void Pedals(int direction, float drive, float brake);
  float SteerFor(double curvature) const;
  double PursuitCurvature(const GroundPose& at, const Leg& leg, double lookahead) const;
  int Nearest(const GroundPose& at, const Leg& leg) const;

  Ref<VehicleController> vehicle_;
  State state_ = State::Off;
  Phase phase_ = Phase::Plan;
  std::string name_;
  std::string problem_;
  GroundPose target_;  // of the origin
  Arrival arrival_ = Arrival::Either;
  float elapsed_ = 0.0f;
  float phaseTime_ = 0.0f;
  float retryIn_ = 0.0f;
  float stuckTime_ = 0.0f;
  float speedIntegral_ = 0.0f;
  int replans_ = 0;
  int corrections_ = 0;
  bool announced_ = false;
  int escape_ = 0;         // direction to back off in before the next plan, 0 for none
  bool escaping_ = false;  // the path is such a run

  // The vehicle's measurements, taken at DriveTo.
  double rearAxle_ = 0.0;  // local z of the rear axle
  double wheelbase_ = 2.6;
  DrivePlanner::Vehicle shape_;

  std::vector<DrivePlanner::Waypoint> path_;
  std::vector<double> along_;  // metres from the start of the path, per waypoint
  std::vector<Leg> legs_;
  int leg_ = 0;
  int progress_ = 0;
  int arrivalDirection_ = 0;
};

}  // namespace kerbside
