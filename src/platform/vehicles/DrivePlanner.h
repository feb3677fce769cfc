#pragma once
// Plans how a car-like vehicle gets from its pose to a target pose on flat ground, driving
// forwards and backwards at its turning radius and keeping clear of obstacle footprints,
// and finishing with a straight run onto the target (forwards, backwards, or whichever is
// shorter). A hybrid A* search over position and heading, guided by the distance to the
// target around the obstacles, that finishes with a Reeds-Shepp curve reaching the target
// without touching anything (looking on a little after the first for a cheaper one).

#include <string>
#include <vector>

#include "platform/vehicles/GroundBox.h"
#include "platform/vehicles/GroundPose.h"

namespace kerbside {

class DrivePlanner {
 public:
  // The vehicle's shape about its rear axle, the point it turns about.
  struct Vehicle {
    double front = 3.3;          // rear axle to the front bumper, metres
    double rear = 0.8;           // rear axle to the rear bumper
    double halfWidth = 0.9;
    double turningRadius = 5.0;  // of the rear axle at the steering the plan may use

    // The footprint at a rear-axle pose, grown by `clearance` on every side.
    GroundBox FootprintAt(const GroundPose& rearAxle, double clearance) const;
  };

  // Which way round the vehicle drives onto the target.
  enum class Arrival { Either, Forward, Reverse };

  struct Request {
    GroundPose start;  // rear axle
    GroundPose goal;   // rear axle
    Vehicle vehicle;
    std::vector<GroundBox> obstacles;
    double clearance = 0.3;      // metres kept from every obstacle
    Arrival arrival = Arrival::Either;
    double finalStraight = 3.0;  // metres driven straight onto the goal
    double searchMargin = 25.0;  // how far beyond start and goal the search may go
    int maxExpansions = 12000;
    double reversePenalty = 2.0;  // a metre backwards costs this many forwards
    double switchPenalty = 4.0;   // metres a change of direction costs
  };

  struct Waypoint {
    GroundPose pose;         // rear axle
    int direction = 1;       // of the driving that reaches it: 1 forwards, -1 backwards
    double curvature = 0.0;  // of that driving, positive turning right
  };

  // Why nothing was found.
  enum class Failure { None, BadVehicle, StartBlocked, GoalBlocked, NoRoomToFinish, NoWayThrough, SearchExhausted };

  struct Result {
    bool found = false;
    Failure why = Failure::None;
    std::string failure;              // the same, in words
    std::vector<Waypoint> waypoints;  // a tenth of a metre or so apart, start to goal
    double length = 0.0;              // metres driven either way
    int legs = 0;                     // runs in one direction
    int arrivalDirection = 0;         // 1 drives onto the goal forwards, -1 backwards
    int expansions = 0;               // search nodes opened
  };

  static Result Plan(const Request& request);
};

}  // namespace kerbside
