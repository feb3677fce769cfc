/*
 * Solves for the arcs and straights that join two poses. Candidates moves the goal into the
 * start's frame and divides by the radius, the family functions collect unit-radius solutions in a
 * Collector, and Candidates then scales them back, drops those that miss the goal and sorts the
 * rest by length. The sign of a length carries the driving direction throughout, negative being
 * backwards. End and PoseAt replay a finished path by chaining GroundPose::Advanced from segment
 * to segment.
 */
#include "platform/vehicles/ReedsShepp.h"

#include <algorithm>
#include <cmath>

namespace kerbside {
namespace {

// The families are worked out for a unit radius in a frame with x forward, y to the left and
// angles counter-clockwise, as the curves are usually written; Candidates converts.
constexpr double kPi = GroundPose::kPi;
constexpr double kHalfPi = kPi / 2.0;
// Slack for the sign tests below, so that a length which should be 0 but rounds to something like
// -1e-16 does not throw a valid path away.
constexpr double kZero = 1e-9;

enum Word : char { L = 'L', R = 'R', S = 'S' };

// Wraps into [-pi, pi], so 3.5 becomes about -2.78. The sign matters to the callers, as it says
// which way an arc is driven.
double Mod2Pi(double x) {
  double v = std::fmod(x, 2.0 * kPi);
  if (v < -kPi) {
    v += 2.0 * kPi;
  } else if (v > kPi) {
    v -= 2.0 * kPi;
  }
  return v;
}

void Polar(double x, double y, double& r, double& theta) {
  r = std::sqrt(x * x + y * y);
  theta = std::atan2(y, x);
}

// Finds the first and last arcs of a four-arc word once the middle arcs u and v are known. The
// sign of t2 picks between two solutions half a turn apart, and omega is what makes the headings
// add up: tau - u + v - omega = phi.
void TauOmega(double u, double v, double xi, double eta, double phi, double& tau, double& omega) {
  const double delta = Mod2Pi(u - v);
  const double a = std::sin(u) - std::sin(delta);
  const double b = std::cos(u) - std::cos(delta) - 1.0;
  const double t1 = std::atan2(eta * a - xi * b, xi * a + eta * b);
  const double t2 = 2.0 * (std::cos(delta) - std::cos(v) - std::cos(u)) + 3.0;
  tau = t2 < 0.0 ? Mod2Pi(t1 + kPi) : Mod2Pi(t1);
  omega = Mod2Pi(tau - u + v - phi);
}

// ---- the base words; the others follow by mirroring time and sides ----

bool LpSpLp(double x, double y, double phi, double& t, double& u, double& v) {
  // The straight is as long as the distance between the centres of the start's and goal's left
  // circles, and its heading is also the first arc's length. A goal 5 radii dead ahead gives t =
  // 0, u = 5, v = 0.
  Polar(x - std::sin(phi), y - 1.0 + std::cos(phi), u, t);
  if (t < -kZero) return false;
  v = Mod2Pi(phi - t);
  return v >= -kZero;
}

bool LpSpRp(double x, double y, double phi, double& t, double& u, double& v) {
  double u1 = 0.0, t1 = 0.0;
  Polar(x + std::sin(phi), y - 1.0 - std::cos(phi), u1, t1);
  u1 = u1 * u1;
  // u1 is squared by now. The straight crosses between circles on opposite sides, which it can
  // only do when their centres are at least 2 radii apart.
  if (u1 < 4.0) return false;
  u = std::sqrt(u1 - 4.0);
  const double theta = std::atan2(2.0, u);
  t = Mod2Pi(t1 + theta);
  v = Mod2Pi(t - phi);
  return t >= -kZero && v >= -kZero;
}

bool LpRmL(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x - std::sin(phi), eta = y - 1.0 + std::cos(phi);
  double u1 = 0.0, theta = 0.0;
  Polar(xi, eta, u1, theta);
  // The middle circle touches both left circles, so their centres can be at most 4 apart, which
  // also keeps asin in range. At 2 apart the middle arc is -pi/3, driven backwards. The sign of v
  // is left open, so the last arc may run either way.
  if (u1 > 4.0) return false;
  u = -2.0 * std::asin(0.25 * u1);
  t = Mod2Pi(theta + 0.5 * u + kPi);
  v = Mod2Pi(phi - t + u);
  return t >= -kZero && u <= kZero;
}

bool LpRupLumRm(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  const double rho = 0.25 * (2.0 + std::sqrt(xi * xi + eta * eta));
  // Past 1 acos has no answer, so the centres may be at most 2 apart. rho is never below 0.5,
  // which keeps the middle arcs within pi/3.
  if (rho > 1.0) return false;
  u = std::acos(rho);
  TauOmega(u, -u, xi, eta, phi, t, v);
  return t >= -kZero && v <= kZero;
}

bool LpRumLumRp(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  const double rho = (20.0 - xi * xi - eta * eta) / 16.0;
  // Holds the squared centre distance between 4 and 20, and with it the middle arcs to a quarter
  // turn at most.
  if (rho < 0.0 || rho > 1.0) return false;
  u = -std::acos(rho);
  if (u < -kHalfPi) return false;
  TauOmega(u, u, xi, eta, phi, t, v);
  return t >= -kZero && v >= -kZero;
}

bool LpRmSmLm(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x - std::sin(phi), eta = y - 1.0 + std::cos(phi);
  double rho = 0.0, theta = 0.0;
  Polar(xi, eta, rho, theta);
  // This guards the square root only. The later test on u asks for more, r of at least 2, so the
  // centres must be about 2.83 apart.
  if (rho < 2.0) return false;
  const double r = std::sqrt(rho * rho - 4.0);
  u = 2.0 - r;
  t = Mod2Pi(theta + std::atan2(r, -2.0));
  v = Mod2Pi(phi - kHalfPi - t);
  return t >= -kZero && u <= kZero && v <= kZero;
}

bool LpRmSmRm(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  double rho = 0.0, theta = 0.0;
  // Swapping the arguments this way measures the angle of (xi, eta) turned a quarter turn to the
  // left, which is directly the length of the first arc.
  Polar(-eta, xi, rho, theta);
  if (rho < 2.0) return false;
  t = theta;
  u = 2.0 - rho;
  v = Mod2Pi(t + kHalfPi - phi);
  return t >= -kZero && u <= kZero && v <= kZero;
}

bool LpRmSLmRp(double x, double y, double phi, double& t, double& u, double& v) {
  const double xi = x + std::sin(phi), eta = y - 1.0 - std::cos(phi);
  double rho = 0.0, theta = 0.0;
  Polar(xi, eta, rho, theta);
  if (rho < 2.0) return false;
  // The straight is driven backwards between two quarter turns, so u must not be positive: the
  // centres have to be at least sqrt(20), about 4.47, apart.
  u = 4.0 - std::sqrt(rho * rho - 4.0);
  if (u > kZero) return false;
  t = Mod2Pi(std::atan2((4.0 - u) * xi - 2.0 * eta, -2.0 * xi + (u - 4.0) * eta));
  v = Mod2Pi(t - phi);
  return t >= -kZero && v >= -kZero;
}

// A path in unit-radius words, as the formulas give it.
struct UnitPath {
  std::array<Word, 5> words{};
  std::array<double, 5> lengths{};
  int count = 0;
};

struct Collector {
  std::vector<UnitPath> paths;
};

Word Flip(Word w) { return w == L ? R : (w == R ? L : S); }

// The families. Each base word is tried as it is, backwards in time (timeflip), mirrored
// left to right (reflect) and both; some also with the path driven from the goal.
using Formula = bool (*)(double, double, double, double&, double&, double&);

// Runs one formula on four versions of the goal and undoes the change in each answer: negated x
// and phi negate the lengths, negated y and phi swap left and right. `lengths` puts t, u and v in
// the order of `words`. For a goal 3 radii straight behind, the plain LpSpLp fails, but the
// time-flipped one finds 3 ahead and stores -3.
template <class Lengths>
void TryMirrored(Collector& c, Formula f, double x, double y, double phi, std::initializer_list<Word> words,
                 Lengths lengths) {
  double t = 0.0, u = 0.0, v = 0.0;
  const struct {
    double sx, sy, sphi;
    double sign;
    bool reflect;
  } variants[] = {{1, 1, 1, 1, false}, {-1, 1, -1, -1, false}, {1, -1, -1, 1, true}, {-1, -1, 1, -1, true}};
  for (const auto& m : variants) {
    if (!f(m.sx * x, m.sy * y, m.sphi * phi, t, u, v)) continue;
    const std::array<double, 5> lens = lengths(t, u, v);
    UnitPath p;
    for (Word w : words) {
      p.words[p.count] = m.reflect ? Flip(w) : w;
      p.lengths[p.count] = m.sign * lens[p.count];
      ++p.count;
    }
    c.paths.push_back(p);
  }
}

using Five = std::array<double, 5>;

void CSC(Collector& c, double x, double y, double phi) {
  auto tuv = [](double t, double u, double v) { return Five{t, u, v}; };
  TryMirrored(c, LpSpLp, x, y, phi, {L, S, L}, tuv);
  TryMirrored(c, LpSpRp, x, y, phi, {L, S, R}, tuv);
}

void CCC(Collector& c, double x, double y, double phi) {
  TryMirrored(c, LpRmL, x, y, phi, {L, R, L}, [](double t, double u, double v) { return Five{t, u, v}; });
  // Driven from the goal back to the start.
  const double xb = x * std::cos(phi) + y * std::sin(phi);
  const double yb = x * std::sin(phi) - y * std::cos(phi);
  // The solution starts at the goal, so its last arc is driven first and the lengths go in as v,
  // u, t.
  TryMirrored(c, LpRmL, xb, yb, phi, {L, R, L}, [](double t, double u, double v) { return Five{v, u, t}; });
}

void CCCC(Collector& c, double x, double y, double phi) {
  // Here the two middle arcs are equally long but driven in opposite directions; in the next word
  // both are driven backwards.
  TryMirrored(c, LpRupLumRm, x, y, phi, {L, R, L, R},
              [](double t, double u, double v) { return Five{t, u, -u, v}; });
  TryMirrored(c, LpRumLumRp, x, y, phi, {L, R, L, R},
              [](double t, double u, double v) { return Five{t, u, u, v}; });
}

void CCSC(Collector& c, double x, double y, double phi) {
  // The formulas solve for three lengths only; the arc beside the straight is a fixed quarter turn
  // driven backwards.
  auto forward = [](double t, double u, double v) { return Five{t, -kHalfPi, u, v}; };
  TryMirrored(c, LpRmSmLm, x, y, phi, {L, R, S, L}, forward);
  TryMirrored(c, LpRmSmRm, x, y, phi, {L, R, S, R}, forward);
  const double xb = x * std::cos(phi) + y * std::sin(phi);
  const double yb = x * std::sin(phi) - y * std::cos(phi);
  auto backward = [](double t, double u, double v) { return Five{v, u, -kHalfPi, t}; };
  TryMirrored(c, LpRmSmLm, xb, yb, phi, {L, S, R, L}, backward);
  // The words are reversed along with the lengths: L R S R read from the goal becomes R S R L.
  TryMirrored(c, LpRmSmRm, xb, yb, phi, {R, S, R, L}, backward);
}

void CCSCC(Collector& c, double x, double y, double phi) {
  TryMirrored(c, LpRmSLmRp, x, y, phi, {L, R, S, L, R},
              [](double t, double u, double v) { return Five{t, -kHalfPi, u, -kHalfPi, v}; });
}

}  // namespace

double ReedsShepp::Path::Length() const {
  double total = 0.0;
  for (int i = 0; i < count; ++i) total += std::abs(segments[i].length);
  return total;
}

int ReedsShepp::Path::Reversals() const {
  int n = 0;
  // A length of 0 would count as forwards, which is why Candidates leaves empty segments out.
  // Lengths 2, -1, -3, 1 give two reversals.
  for (int i = 1; i < count; ++i) n += (segments[i].length < 0.0) != (segments[i - 1].length < 0.0) ? 1 : 0;
  return n;
}

GroundPose ReedsShepp::Path::End(const GroundPose& from) const {
  GroundPose p = from;
  for (int i = 0; i < count; ++i) p = p.Advanced(segments[i].length, segments[i].curvature);
  return p;
}

GroundPose ReedsShepp::PoseAt(const GroundPose& from, const Path& path, double distance) {
  GroundPose p = from;
  // Uses up `distance` segment by segment. With 2 m forwards then 3 m back, a distance of 3 drives
  // the whole first segment and 1 m of the second. Anything past the end gives the end pose, and 0
  // or less gives `from`.
  for (int i = 0; i < path.count && distance > 0.0; ++i) {
    const Segment& s = path.segments[i];
    const double step = std::min(distance, std::abs(s.length));
    p = p.Advanced(s.length < 0.0 ? -step : step, s.curvature);
    distance -= step;
  }
  return p;
}

std::vector<ReedsShepp::Path> ReedsShepp::Candidates(const GroundPose& from, const GroundPose& to, double radius) {
  std::vector<Path> out;
  // Written this way round so that a NaN radius is turned away too.
  if (!(radius > 0.0)) return out;
  // The goal in the start's frame: x forward, y to the left, angles counter-clockwise.
  const double dx = to.x - from.x, dz = to.z - from.z;
  // Lengths are in radii from here on: a goal 10 m ahead at a radius of 5 has x = 2. y and phi
  // change sign because the world measures to the right and clockwise.
  const double x = (dx * from.forwardX() + dz * from.forwardZ()) / radius;
  const double y = -(dx * from.rightX() + dz * from.rightZ()) / radius;
  const double phi = GroundPose::WrapAngle(-(to.yaw - from.yaw));

  Collector c;
  CSC(c, x, y, phi);
  CCC(c, x, y, phi);
  CCCC(c, x, y, phi);
  CCSC(c, x, y, phi);
  CCSCC(c, x, y, phi);

  for (const UnitPath& u : c.paths) {
    Path p;
    for (int i = 0; i < u.count; ++i) {
      if (std::abs(u.lengths[i]) < 1e-9) continue;
      Segment& s = p.segments[p.count++];
      s.length = u.lengths[i] * radius;
      // A left arc turns the yaw anticlockwise: negative curvature in the world's sense.
      s.curvature = u.words[i] == L ? -1.0 / radius : (u.words[i] == R ? 1.0 / radius : 0.0);
    }
    // Keep only the paths that really end on the goal.
    const GroundPose end = p.End(from);
    // At a radius of 5 the end may be off by 0.5 mm, and by 0.0001 radians in heading. Equal poses
    // pass with a path of no segments.
    if (end.DistanceTo(to) > 1e-4 * std::max(1.0, radius) || std::abs(end.YawTo(to)) > 1e-4) continue;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(), [](const Path& a, const Path& b) { return a.Length() < b.Length(); });
  return out;
}

}  // namespace kerbside
