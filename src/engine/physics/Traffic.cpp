/*
 * Drives one car along its waypoints, a step at a time. The constructor copies their positions and
 * picks the index to aim at. Each step starts from the body's last pose and returns it unchanged
 * when the way is blocked or the lane has ended; otherwise it turns, advances and hands the body
 * the new pose.
 */
#include "engine/physics/Traffic.hpp"

#include <algorithm>

#include "engine/physics/SolidRay.hpp"
#include "engine/runtime/World.hpp"

namespace {
// Close enough to a waypoint to aim at the next.
constexpr float kReached = 1e-3f;
}  // namespace

TrafficCar::TrafficCar(const TrafficCarData& d, const Pose& pose, ObjectId self) : self_{self} {
  SceneObject lane = d.lane;
  if (!lane.alive()) return;
  for (int i = 0, n = lane.childCount(); i < n; ++i)
    waypoints_.push_back(lane.child(i).position());
  // Onto the nearest stretch of the lane, heading for its end.
  size_t n = waypoints_.size();
  float best = 0.0f;
  // A looped lane has a closing stretch from the last waypoint to the first: 4 waypoints give 4
  // stretches looped, 3 open.
  for (size_t i = 0; i + 1 < n || (d.loop && i < n); ++i) {
    Vec3 a = waypoints_[i];
    Vec3 ab = waypoints_[(i + 1) % n] - a;
    float len2 = dot(ab, ab);
    // Two waypoints at one spot would divide by zero, so such a stretch counts as its first point.
    float t = len2 > 0.0f ? std::clamp(dot(pose.position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    float dist = distance(pose.position, a + ab * t);
    if (i == 0 || dist < best) {
      best = dist;
      next_ = (i + 1) % n;
    }
  }
}

Pose TrafficCar::step(btCollisionWorld& collision, ColliderBody& body, const TrafficCarData& d,
                      float seconds) {
  Pose pose = body.lastPose();
  if (waypoints_.empty() || done_) return pose;
  Vec3 forward = pose.rotation * Vec3::forward();
  Vec3 bumper =
      pose.position + pose.rotation * body.offset() + forward * (body.halfLength() + 0.05f);
  btVector3 from = toBt(bumper);
  btVector3 to = toBt(bumper + forward * d.stopDistance);
  SolidRayCallback ray(from, to, self_, groups::kDynamic | groups::kKinematic | groups::kCharacter);
  if (solidRayMeetsAny(collision, from, to, ray)) return pose;

  Vec3 target = waypoints_[next_];
  // Height is dropped, or a waypoint above or below the car would never count as reached.
  target.y = pose.position.y;
  Vec3 heading = target - pose.position;
  if (length(heading) > kReached) pose.rotation = lookRotation(heading);
  pose.position = moveTowards(pose.position, target, d.speed * seconds);
  if (distance(pose.position, target) <= kReached) {
    if (next_ + 1 < waypoints_.size()) {
      ++next_;
    } else if (d.loop) {
      next_ = 0;
    } else {
      done_ = true;
    }
  }
  body.moveKinematic(pose);
  return pose;
}
