/*
 * Implements the scalar, vector and rotation helpers on top of GLM. Angles enter and leave in
 * degrees and become radians only around the trigonometric calls. The functions keep no state
 * between calls; SmoothDamp's running velocity belongs to the caller, who passes the same variable
 * back every step. Inputs that would divide by zero, such as equal bounds or zero-length vectors,
 * are mostly caught by an early return.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace kerbside {
namespace {

float WrapDegrees(float d) {
  float w = std::fmod(d, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
  if (w < 0.0f) w += 360.0f;
  // A tiny negative value plus 360 can round to exactly 360, which lies outside the range.
  if (w >= 360.0f) w -= 360.0f;
  // Snap values that are 360 within rounding back to 0 so yaws compare cleanly.
  if (360.0f - w < 1e-4f) w = 0.0f;
  return w;
}

}  // namespace

namespace Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
  // In a quaternion product the rightmost factor acts first, which gives the order z, x, y.
  // ToEuler relies on the same order.
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 ToEuler(const Quaternion& q) {
  // R = Ry * Rx * Rz; glm matrices are column-major, so row r, column c is m[c][r].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];
  // Rounding can push the matrix entry slightly past 1, where asin would return NaN.
  float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
  float y, z;
  // Near the poles the cosine of x is almost zero, so both arguments of each atan2 below would
  // vanish and the angles would be noise.
  if (std::abs(m12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll share an axis; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-6f) return identity;
  Vector3 f = glm::normalize(forward);
  // An `up` parallel to `forward` gives a zero cross product that cannot be normalized, so another
  // axis steps in. Looking straight up, |f.y| is 1 and Vec3::forward is used.
  Vector3 u = glm::length(glm::cross(up, f)) < 1e-6f ? (std::abs(f.y) < 0.9f ? Vec3::up : Vec3::forward) : up;
  Vector3 r = glm::normalize(glm::cross(u, f));
  Vector3 realUp = glm::cross(f, r);
  glm::mat3 m(r, realUp, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1 keeps
  // acos in its domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 1e-5f) return to;
  // The step is a fraction of the whole angle: 90 degrees apart with a limit of 30 gives t = 1/3.
  // The return above keeps the divisor from being zero.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

}  // namespace Quat

namespace Mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which end
  // was passed.
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
int SaturatingSub(int a, int b) {
  int difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Subtracting a negative number can only overflow upwards, so the ends are swapped compared with
  // SaturatingAdd.
  return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself once it is within reach prevents overshoot and ends on the exact
  // value.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// floor rounds down for negatives too: Repeat(-30, 360) is -30 + 360 = 330. The clamp absorbs
// rounding at the ends.
float Repeat(float v, float length) { return Clamp(v - std::floor(v / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // Takes the shorter way round: from 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float PingPong(float t, float length) {
  float r = Repeat(t, length * 2.0f);
  // Folds a sawtooth of twice the length into a triangle wave: with length 3, t = 4 gives 3 - |4 -
  // 3| = 2.
  return length - std::abs(r - length);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
  // The tolerance grows with the larger operand but never drops below 8e-6, so values near zero
  // can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  // Critically damped spring, as game programmers expect from a follow camera.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees limits its speed; the target is then moved to match the
  // shortened distance.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // If the step carried the output past the real target, it is held there and the velocity drops
  // to zero, so the motion does not oscillate.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

}  // namespace Mathf

namespace Vec3 {

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float SqrDistance(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  return glm::dot(d, d);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
Vector3 Normalized(const Vector3& v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : zero;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-6f) return target;
  return current + d / len * maxDelta;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

float Angle(const Vector3& a, const Vector3& b) {
  float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-12f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
  float unsignedAngle = Angle(a, b);
  // The cross product points along the axis for a positive turn and against it for a negative one,
  // so only the sign is taken from it.
  float s = glm::dot(axis, glm::cross(a, b));
  return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length means the normal need not be a unit vector.
  return v - normal * (glm::dot(v, normal) / sq);
}

}  // namespace Vec3

}  // namespace kerbside
