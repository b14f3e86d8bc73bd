#include "platform/Math.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

float wrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod can hand back 360 after the correction through rounding.
  return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
  Vec3 a = normalize(axis);
  float half = degrees * kDegToRad * 0.5f;
  // No turn, as sin and cos give it (a zero keeps its sign), without calling them: most
  // Euler rotations turn about one axis only.
  if (half == 0.0f) return {1.0f, a.x * half, a.y * half, a.z * half};
  float s = std::sin(half);
  return {std::cos(half), a.x * s, a.y * s, a.z * s};
}

Quat fromEulerDegrees(Vec3 d) {
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
         angleAxis(d.z, Vec3::forward());
}

Vec3 toEulerDegrees(Quat q) {
  q = normalize(q);
  // Inverse of Y * X * Z: pitch from the rotated forward's height, then yaw and roll.
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y;
  float z;
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    z = 0.0f;
  }
  return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

float angleBetween(Quat a, Quat b) {
  float d = std::min(std::abs(quatDot(normalize(a), normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
  Vec3 delta = target - current;
  float dist = length(delta);
  if (dist <= maxStep || dist < kMathEpsilon) return target;
  return current + delta / dist * maxStep;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  // The goal itself once within reach, so a follower that arrives holds it exactly.
  if (angle <= maxDegrees || angle < kMathEpsilon) return to;
  // No turn allowed: `from` untouched, not a renormalised copy that drifts by rounding.
  if (!(maxDegrees > 0.0f)) return from;
  return slerp(from, to, maxDegrees / angle);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = normalize(forward);
  if (length(f) < kMathEpsilon) return Quat::identity();
  Vec3 r = normalize(cross(up, f));
  if (length(r) < kMathEpsilon) {
    // Forward parallel to up: any axis across it will do.
    r = normalize(cross(std::abs(f.z) < 0.9f ? Vec3::forward() : Vec3::right(), f));
  }
  Vec3 u = cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float trace = r.x + u.y + f.z;
  Quat q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {0.25f * s, (u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {(u.z - f.y) / s, 0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(f.x - r.z) / s, (u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(r.y - u.x) / s, (f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s};
  }
  return normalize(q);
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float la = length(a);
  float lb = length(b);
  if (la < kMathEpsilon || lb < kMathEpsilon) return lerp(a, b, t);
  Vec3 na = a / la;
  Vec3 nb = b / lb;
  float d = std::clamp(dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  Vec3 rel = nb - na * d;
  Vec3 dir;
  if (length(rel) < kMathEpsilon) {
    // Parallel or opposite: opposite directions turn about any perpendicular axis.
    if (d > 0.0f) {
      dir = na;
    } else {
      Vec3 axis = normalize(cross(na, std::abs(na.x) < 0.9f ? Vec3::right() : Vec3::up()));
      dir = angleAxis(theta * kRadToDeg, axis) * na;
    }
  } else {
    dir = na * std::cos(theta) + normalize(rel) * std::sin(theta);
  }
  return dir * (la + (lb - la) * t);
}

Quat slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float d = quatDot(a, b);
  if (d < 0.0f) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  if (d > 0.9995f) {
    return normalize(Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                          a.z + (b.z - a.z) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
}
