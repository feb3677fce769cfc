#pragma once
// Vector and rotation maths on GLM, with the conventions the game uses: y up, z forward,
// x right; Euler angles in degrees applied z first, then x, then y; yaw in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kerbside {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

namespace Vec3 {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
}  // namespace Vec3

namespace Quat {
inline const Quaternion identity{1.0f, 0.0f, 0.0f, 0.0f};

// The rotation of Euler angles in degrees (z, then x, then y).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
// The rotation of `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
}  // namespace Quat

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
// a + b held at the ends of the int range instead of overflowing (money, score, counters
// and level numbers read from a profile that may hold anything).
int SaturatingAdd(int a, int b);
int SaturatingSub(int a, int b);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// v wrapped into [0, length).
float Repeat(float v, float length);
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float PingPong(float t, float length);
float Sign(float v);
bool Approximately(float a, float b);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
}  // namespace Mathf

namespace Vec3 {
float Distance(const Vector3& a, const Vector3& b);
float SqrDistance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);  // zero stays zero
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
// Unsigned angle in degrees between two directions.
float Angle(const Vector3& a, const Vector3& b);
// Signed angle in degrees from `a` to `b` about `axis`.
float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
}  // namespace Vec3

}  // namespace kerbside
