#pragma once

// Vector and rotation maths the game's components use. Y is up, Z is forward, X is right;
// Euler angles are in degrees and applied Z first, then X, then Y.

#include <cmath>
#include <numbers>

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

struct Quat {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Quat identity() { return {}; }
  friend constexpr bool operator==(Quat a, Quat b) = default;
};

struct Pose {
  Vec3 position;
  Quat rotation;
};

// Below this a length or a squared norm counts as zero.
inline constexpr float kMathEpsilon = 1e-6f;

// The small operations are defined here so that the physics' and the scripts' inner loops
// inline them; each is the same expression, rounded the same way, wherever it lands.
inline float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(Vec3 v) {
  return std::sqrt(dot(v, v));
}

inline float distance(Vec3 a, Vec3 b) {
  return length(a - b);
}

// Zero stays zero rather than turning into NaNs.
inline Vec3 normalize(Vec3 v) {
  float len = length(v);
  return len > kMathEpsilon ? v / len : Vec3::zero();
}

inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

inline Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

inline Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = 2.0f * cross(u, v);
  return v + q.w * t + cross(u, t);
}

inline float quatDot(Quat a, Quat b) {
  return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Quat inverse(Quat q) {
  float n = quatDot(q, q);
  if (n < kMathEpsilon) return Quat::identity();
  return {q.w / n, -q.x / n, -q.y / n, -q.z / n};
}

inline Quat normalize(Quat q) {
  float n = std::sqrt(quatDot(q, q));
  if (n < kMathEpsilon) return Quat::identity();
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

inline constexpr float kPi = std::numbers::pi_v<float>;
constexpr float toRadians(float degrees) {
  return degrees * kPi / 180.0f;
}
constexpr float toDegrees(float radians) {
  return radians * 180.0f / kPi;
}

Quat angleAxis(float degrees, Vec3 axis);
Quat fromEulerDegrees(Vec3 degrees);
// Each angle in [0, 360).
Vec3 toEulerDegrees(Quat q);
float angleBetween(Quat a, Quat b);  // degrees, 0..180

// Steps from `current` towards `target` by at most `maxStep`, never overshooting.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep);
// Turns from `from` towards `to` by at most `maxDegrees`, never overshooting: `to` itself once
// within reach, `from` itself when no turn is allowed.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
// Spherical interpolation of vectors: direction turns by angle, length moves linearly.
Vec3 slerp(Vec3 a, Vec3 b, float t);
Quat slerp(Quat a, Quat b, float t);
