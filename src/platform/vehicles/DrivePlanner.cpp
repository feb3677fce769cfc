#include "platform/vehicles/DrivePlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/vehicles/ReedsShepp.h"

namespace kerbside {
namespace {

constexpr double kPi = GroundPose::kPi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kCell = 0.5;         // metres: the grid of the search and of its guide
constexpr int kHeadings = 72;         // heading cells of 5 degrees
constexpr double kStep = 1.0;         // metres of one search move
constexpr double kCheckStep = 0.25;   // metres between collision checks along a move
constexpr double kCoarseStep = 1.0;   // the same, for a first quick look along a curve
constexpr double kSampleStep = 0.1;   // metres between waypoints
constexpr double kGuideWeight = 1.5;  // greed: trades the best path for a quicker search
constexpr int kCurvesTried = 4;       // Reeds-Shepp curves checked per goal at a node
constexpr int kLookOn = 400;          // nodes opened after the first way found

// One way of arriving: the pose where the final straight starts, and its direction.
struct Goal {
  GroundPose start;
  int direction = 1;
};

struct Node {
  GroundPose pose;
  double g = 0.0;
  int parent = -1;
  double moveLength = 0.0;  // signed, from the parent
  double moveCurvature = 0.0;
  int direction = 0;  // of the move that reached it; 0 at the start
};

struct Finish {
  int node = -1;
  ReedsShepp::Path curve;
  int goal = -1;
  double cost = kInf;
};

class Search {
 public:
  explicit Search(const DrivePlanner::Request& request) : r_(request) {}

  DrivePlanner::Result Run();

 private:
  bool Free(const GroundPose& p) const;
  bool FreeAlong(const GroundPose& from, double length, double curvature, double step = kCheckStep) const;
  bool FreeCurve(const GroundPose& from, const ReedsShepp::Path& path) const;
  double MoveCost(double length, double curvature, int previousDirection) const;
  double CurveCost(const ReedsShepp::Path& path, int previousDirection, const Goal& goal) const;
  void BuildGuide();
  double Guide(const GroundPose& p) const;
  int CellIndex(double x, double z) const;
  uint64_t Key(const GroundPose& p) const;
  bool TryFinish(int node, Finish& best) const;
  DrivePlanner::Result Assemble(const Finish& finish) const;

  const DrivePlanner::Request& r_;
  std::vector<GroundBox> obstacles_;
  std::vector<Goal> goals_;
  std::vector<Node> nodes_;
  double minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<double> guide_;  // distance to a goal around the obstacles, per cell
};

bool Search::Free(const GroundPose& p) const {
  const GroundBox box = r_.vehicle.FootprintAt(p, r_.clearance);
  if (box.x < minX_ || box.x > maxX_ || box.z < minZ_ || box.z > maxZ_) return false;
  for (const GroundBox& o : obstacles_) {
    if (box.Overlaps(o)) return false;
  }
  return true;
}

bool Search::FreeAlong(const GroundPose& from, double length, double curvature, double step) const {
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(length) / step)));
  // The far end first: most blocked moves are blocked there.
  if (!Free(from.Advanced(length, curvature))) return false;
  for (int i = 1; i < n; ++i) {
    if (!Free(from.Advanced(length * i / n, curvature))) return false;
  }
  return true;
}

bool Search::FreeCurve(const GroundPose& from, const ReedsShepp::Path& path) const {
  // A coarse pass turns most blocked curves down cheaply; the fine pass makes sure.
  for (double step : {kCoarseStep, kCheckStep}) {
    GroundPose p = from;
    for (int i = 0; i < path.count; ++i) {
      const ReedsShepp::Segment& s = path.segments[i];
      if (!FreeAlong(p, s.length, s.curvature, step)) return false;
      p = p.Advanced(s.length, s.curvature);
    }
  }
  return true;
}

double Search::MoveCost(double length, double curvature, int previousDirection) const {
  const int direction = length < 0.0 ? -1 : 1;
  double cost = std::abs(length) * (direction < 0 ? r_.reversePenalty : 1.0);
  if (previousDirection != 0 && previousDirection != direction) cost += r_.switchPenalty;
  // A little for steering, so straight runs win a tie.
  cost += 0.05 * std::abs(length) * std::abs(curvature) * r_.vehicle.turningRadius;
  return cost;
}

double Search::CurveCost(const ReedsShepp::Path& path, int previousDirection, const Goal& goal) const {
  double cost = 0.0;
  int direction = previousDirection;
  for (int i = 0; i < path.count; ++i) {
    cost += MoveCost(path.segments[i].length, path.segments[i].curvature, direction);
    direction = path.segments[i].length < 0.0 ? -1 : 1;
  }
  if (r_.finalStraight > 0.0) cost += MoveCost(goal.direction * r_.finalStraight, 0.0, direction);
  return cost;
}

int Search::CellIndex(double x, double z) const {
  const int ix = static_cast<int>(std::floor((x - minX_) / kCell));
  const int iz = static_cast<int>(std::floor((z - minZ_) / kCell));
  if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) return -1;
  return iz * nx_ + ix;
}

uint64_t Search::Key(const GroundPose& p) const {
  const int cell = CellIndex(p.x, p.z);
  double a = std::fmod(p.yaw, 2.0 * kPi);
  if (a < 0.0) a += 2.0 * kPi;
  const int h = std::min(kHeadings - 1, static_cast<int>(a / (2.0 * kPi) * kHeadings));
  return static_cast<uint64_t>(cell) * kHeadings + static_cast<uint64_t>(h);
}

void Search::BuildGuide() {
  // Cells the rear axle cannot be in: closer to an obstacle than the vehicle's narrowest
  // reach from its rear axle, less half a cell's diagonal (so a free footprint never stands
  // on a blocked cell, and no gap the vehicle fits through is closed).
  const DrivePlanner::Vehicle& v = r_.vehicle;
  const double reach = std::max(0.0, std::min({v.halfWidth, v.rear, v.front}) - kCell * 0.71);
  std::vector<char> blocked(static_cast<size_t>(nx_) * nz_, 0);
  for (const GroundBox& o : obstacles_) {
    const double extent = o.BoundingRadius() + reach;
    const int x0 = std::max(0, static_cast<int>((o.x - extent - minX_) / kCell));
    const int x1 = std::min(nx_ - 1, static_cast<int>((o.x + extent - minX_) / kCell));
    const int z0 = std::max(0, static_cast<int>((o.z - extent - minZ_) / kCell));
    const int z1 = std::min(nz_ - 1, static_cast<int>((o.z + extent - minZ_) / kCell));
    for (int iz = z0; iz <= z1; ++iz) {
      for (int ix = x0; ix <= x1; ++ix) {
        const double cx = minX_ + (ix + 0.5) * kCell, cz = minZ_ + (iz + 0.5) * kCell;
        if (o.DistanceTo(cx, cz) < reach) blocked[static_cast<size_t>(iz) * nx_ + ix] = 1;
      }
    }
  }
  guide_.assign(blocked.size(), kInf);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (const Goal& g : goals_) {
    const int cell = CellIndex(g.start.x, g.start.z);
    if (cell < 0) continue;
    guide_[cell] = 0.0;
    blocked[cell] = 0;
    open.push({0.0, cell});
  }
  const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  const int dz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    const auto [d, cell] = open.top();
    open.pop();
    if (d > guide_[cell]) continue;
    const int ix = cell % nx_, iz = cell / nx_;
    for (int k = 0; k < 8; ++k) {
      const int jx = ix + dx[k], jz = iz + dz[k];
      if (jx < 0 || jz < 0 || jx >= nx_ || jz >= nz_) continue;
      const int next = jz * nx_ + jx;
      if (blocked[next]) continue;
      const double nd = d + (k < 4 ? kCell : kCell * std::sqrt(2.0));
      if (nd < guide_[next]) {
        guide_[next] = nd;
        open.push({nd, next});
      }
    }
  }
}

double Search::Guide(const GroundPose& p) const {
  const int cell = CellIndex(p.x, p.z);
  if (cell < 0) return kInf;
  if (guide_[cell] < kInf) return guide_[cell];
  // A pose right beside an obstacle may sit on a cell whose centre is blocked.
  const int ix = cell % nx_, iz = cell / nx_;
  double best = kInf;
  for (int jz = std::max(0, iz - 1); jz <= std::min(nz_ - 1, iz + 1); ++jz) {
    for (int jx = std::max(0, ix - 1); jx <= std::min(nx_ - 1, ix + 1); ++jx) {
      best = std::min(best, guide_[static_cast<size_t>(jz) * nx_ + jx] + kCell * 1.5);
    }
  }
  return best;
}

bool Search::TryFinish(int node, Finish& best) const {
  const Node& n = nodes_[node];
  bool found = false;
  for (int gi = 0; gi < static_cast<int>(goals_.size()); ++gi) {
    const Goal& goal = goals_[gi];
    std::vector<ReedsShepp::Path> curves = ReedsShepp::Candidates(n.pose, goal.start, r_.vehicle.turningRadius);
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
      order.push_back({n.g + CurveCost(curves[i], n.direction, goal), i});
    }
    std::sort(order.begin(), order.end());
    const int tries = std::min(kCurvesTried, static_cast<int>(order.size()));
    for (int k = 0; k < tries; ++k) {
      const auto [cost, i] = order[k];
      if (cost >= best.cost) break;
      if (!FreeCurve(n.pose, curves[i])) continue;
      best = {node, curves[i], gi, cost};
      found = true;
      break;
    }
  }
  return found;
}

DrivePlanner::Result Search::Assemble(const Finish& finish) const {
  DrivePlanner::Result result;
  result.found = true;
  std::vector<int> chain;
  for (int i = finish.node; i >= 0; i = nodes_[i].parent) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());

  std::vector<DrivePlanner::Waypoint>& out = result.waypoints;
  out.push_back({r_.start, 1, 0.0});
  auto drive = [&](double length, double curvature) {
    if (std::abs(length) < 1e-9) return;
    const GroundPose from = out.back().pose;
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(length) / kSampleStep)));
    const int direction = length < 0.0 ? -1 : 1;
    for (int i = 1; i <= n; ++i) out.push_back({from.Advanced(length * i / n, curvature), direction, curvature});
    result.length += std::abs(length);
  };
  for (size_t k = 1; k < chain.size(); ++k) drive(nodes_[chain[k]].moveLength, nodes_[chain[k]].moveCurvature);
  for (int i = 0; i < finish.curve.count; ++i) drive(finish.curve.segments[i].length, finish.curve.segments[i].curvature);
  const Goal& goal = goals_[finish.goal];
  drive(goal.direction * r_.finalStraight, 0.0);
  // Land exactly on the goal: the sampled arcs gather rounding.
  out.back().pose = r_.goal;
  if (out.size() > 1) out.front().direction = out[1].direction;
  result.legs = 1;
  for (size_t i = 2; i < out.size(); ++i) result.legs += out[i].direction != out[i - 1].direction ? 1 : 0;
  result.arrivalDirection = goal.direction;
  return result;
}

DrivePlanner::Result Search::Run() {
  DrivePlanner::Result fail;
  const DrivePlanner::Vehicle& v = r_.vehicle;
  if (!(v.turningRadius > 0.0) || v.front + v.rear <= 0.0 || v.halfWidth <= 0.0) {
    fail.why = DrivePlanner::Failure::BadVehicle;
    fail.failure = "the vehicle's size or turning radius is not set";
    return fail;
  }

  // The ground the search may use: around start and goal, with room to turn.
  const double margin = std::max(r_.searchMargin, 2.0 * v.turningRadius + v.front);
  minX_ = std::min(r_.start.x, r_.goal.x) - margin;
  maxX_ = std::max(r_.start.x, r_.goal.x) + margin;
  minZ_ = std::min(r_.start.z, r_.goal.z) - margin;
  maxZ_ = std::max(r_.start.z, r_.goal.z) + margin;
  nx_ = static_cast<int>(std::ceil((maxX_ - minX_) / kCell));
  nz_ = static_cast<int>(std::ceil((maxZ_ - minZ_) / kCell));
  for (const GroundBox& o : r_.obstacles) {
    const double reach = o.BoundingRadius() + v.front + v.rear + r_.clearance;
    if (o.x + reach < minX_ || o.x - reach > maxX_ || o.z + reach < minZ_ || o.z - reach > maxZ_) continue;
    obstacles_.push_back(o);
  }

  if (!Free(r_.start)) {
    fail.why = DrivePlanner::Failure::StartBlocked;
    fail.failure = "the vehicle stands too close to an obstacle";
    return fail;
  }
  if (!Free(r_.goal)) {
    fail.why = DrivePlanner::Failure::GoalBlocked;
    fail.failure = "the target is blocked";
    return fail;
  }
  const bool forward = r_.arrival != DrivePlanner::Arrival::Reverse;
  const bool reverse = r_.arrival != DrivePlanner::Arrival::Forward;
  for (int direction : {1, -1}) {
    if ((direction > 0 && !forward) || (direction < 0 && !reverse)) continue;
    // The straight run ends on the goal: it starts that far back along the way it is driven.
    const GroundPose start = r_.goal.Shifted(-direction * r_.finalStraight);
    if (!Free(start) || !FreeAlong(start, direction * r_.finalStraight, 0.0)) continue;
    goals_.push_back({start, direction});
  }
  if (goals_.empty()) {
    fail.why = DrivePlanner::Failure::NoRoomToFinish;
    fail.failure = "there is no room to drive straight onto the target";
    return fail;
  }

  BuildGuide();
  if (!(Guide(r_.start) < kInf)) {
    fail.why = DrivePlanner::Failure::NoWayThrough;
    fail.failure = "there is no way through to the target";
    return fail;
  }

  const double maxCurvature = 1.0 / v.turningRadius;
  const double curvatures[5] = {-maxCurvature, -0.5 * maxCurvature, 0.0, 0.5 * maxCurvature, maxCurvature};
  std::unordered_map<uint64_t, double> best;
  best.reserve(static_cast<size_t>(r_.maxExpansions) * 4);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  nodes_.push_back({r_.start, 0.0, -1, 0.0, 0.0, 0});
  best[Key(r_.start)] = 0.0;
  open.push({kGuideWeight * Guide(r_.start), 0});

  Finish finish;
  int expansions = 0;
  int limit = r_.maxExpansions;
  while (!open.empty() && expansions < limit) {
    const int index = open.top().second;
    open.pop();
    const Node node = nodes_[index];
    if (auto it = best.find(Key(node.pose)); it != best.end() && it->second < node.g - 1e-9) continue;
    const double h = Guide(node.pose);
    // Once a way is known, only nodes that could still beat it are worth opening.
    if (finish.node >= 0 && node.g + h >= finish.cost) continue;
    ++expansions;
    // Near the goal every node tries to finish with a curve; further off only now and then.
    if ((h < 25.0 ? expansions % 4 == 1 : expansions % 10 == 1) && TryFinish(index, finish)) {
      // The first way found is rarely the best: look on a little for a cheaper one.
      limit = std::min(limit, expansions + kLookOn);
    }
    for (int direction : {1, -1}) {
      for (double curvature : curvatures) {
        const double length = direction * kStep;
        if (!FreeAlong(node.pose, length, curvature)) continue;
        const GroundPose next = node.pose.Advanced(length, curvature);
        const double hn = Guide(next);
        if (!(hn < kInf)) continue;
        const double g = node.g + MoveCost(length, curvature, node.direction) +
                         0.1 * std::abs(curvature - node.moveCurvature) * v.turningRadius;
        const uint64_t key = Key(next);
        auto it = best.find(key);
        if (it != best.end() && it->second <= g) continue;
        best[key] = g;
        nodes_.push_back({next, g, index, length, curvature, direction});
        open.push({g + kGuideWeight * hn, static_cast<int>(nodes_.size()) - 1});
      }
    }
  }
  if (finish.node < 0) {
    fail.why = DrivePlanner::Failure::SearchExhausted;
    fail.failure = fmt::format("no way to the target found in {0} search steps", expansions);
    fail.expansions = expansions;
    return fail;
  }
  DrivePlanner::Result result = Assemble(finish);
  result.expansions = expansions;
  return result;
}

}  // namespace

GroundBox DrivePlanner::Vehicle::FootprintAt(const GroundPose& rearAxle, double clearance) const {
  const GroundPose centre = rearAxle.Shifted(0.5 * (front - rear));
  return GroundBox{centre.x, centre.z, centre.yaw, 0.5 * (front + rear) + clearance, halfWidth + clearance};
}

DrivePlanner::Result DrivePlanner::Plan(const Request& request) { return Search(request).Run(); }

}  // namespace kerbside
