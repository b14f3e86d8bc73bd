#include "engine/physics/VehicleController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/SolidRay.hpp"
#include "engine/runtime/World.hpp"

namespace {
// Below this speed (units per second) reverse throttle reverses instead of braking.
constexpr float kStill = 0.5f;
// Share of the full brake held while no throttle is given.
constexpr float kIdleBrake = 0.05f;
// Speed (units per second) at which the lock is eased to half, so the truck steers surely
// at speed and sharply when slow.
constexpr float kHalfLockSpeed = 12.0f;
// Fixed steps the truck stands still with the brake held before it backs up: a player who
// brakes into a bay stops there instead of rolling out backwards.
constexpr int kStillStepsBeforeReverse = 30;
// How far past a wheel's ray the static boxes around it are listed, units: a few metres of
// driving before they are listed again.
constexpr float kWheelReach = 4.0f;
}  // namespace

// Wheel rays see solids only: a trigger volume is no road, and the truck is not its own.
class VehicleController::Raycaster : public btVehicleRaycaster {
 public:
  Raycaster(btCollisionWorld& world, ObjectId self) : world_(world), ignored_{self} {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    SolidRayCallback ray(from, to, ignored_,
                         groups::kStatic | groups::kDynamic | groups::kKinematic);
    castSolidRay(world_, from, to, ray, &near_);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
  }

 private:
  btCollisionWorld& world_;
  std::vector<ObjectId> ignored_;
  // The static boxes around the wheels, kept while the truck rolls a few metres.
  RayNeighbourhood near_{kWheelReach};
};

VehicleController::VehicleController(btDiscreteDynamicsWorld& world, ColliderBody& chassis,
                                     const VehicleData& tuning, std::vector<Wheel> wheels)
    : world_(world),
      chassis_(chassis),
      raycaster_(std::make_unique<Raycaster>(world, chassis.owner().object)),
      wheels_(std::move(wheels)) {
  tuning_.m_suspensionStiffness = tuning.suspensionStiffness;
  tuning_.m_frictionSlip = tuning.frictionSlip;
  // Critically damped-ish for the stiffness, as Bullet's vehicle example tunes it.
  tuning_.m_suspensionDamping = 0.2f * 2.0f * std::sqrt(tuning.suspensionStiffness);
  tuning_.m_suspensionCompression = 0.15f * 2.0f * std::sqrt(tuning.suspensionStiffness);
  // Room for the heaviest truck resting on a single wheel.
  tuning_.m_maxSuspensionForce = tuning.mass * 9.81f * 4.0f;
  chassis_.keepAwake();
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, &chassis_.rigid(), raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);
  for (const Wheel& w : wheels_) {
    btVector3 at = toBt(w.localPosition - chassis_.offset());
    btWheelInfo& info =
        vehicle_->addWheel(at, btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                           w.data.suspensionRest, w.data.radius, tuning_, w.data.steer);
    info.m_rollInfluence = 0.1f;
    if (w.data.drive) ++driven_;
  }
}

VehicleController::~VehicleController() {
  if (inWorld_) world_.removeAction(vehicle_.get());
}

void VehicleController::sync() {
  bool want = chassis_.inWorld() && chassis_.type() == BodyType::Dynamic;
  if (want && !inWorld_) {
    world_.addAction(vehicle_.get());
    vehicle_->resetSuspension();
  } else if (!want && inWorld_) {
    world_.removeAction(vehicle_.get());
  }
  inWorld_ = want;
}

float VehicleController::forwardSpeed() const {
  return vehicle_->getCurrentSpeedKmHour() / 3.6f;
}

void VehicleController::drive(const VehicleData& tuning, DriveInput input, bool control) {
  float throttle = std::clamp(input.throttle, -1.0f, 1.0f);
  float steer = std::clamp(input.steer, -1.0f, 1.0f);
  float speed = forwardSpeed();
  float engine = 0.0f;
  float brake = 0.0f;
  if (!control) {
    brake = tuning.brakeForce;
    steer = 0.0f;
  } else if (throttle > 0.0f) {
    if (speed < -kStill) {
      brake = throttle * tuning.brakeForce;
    } else if (speed < tuning.maxSpeed) {
      engine = throttle * tuning.engineForce;
    }
  } else if (throttle < 0.0f) {
    if (speed > kStill) {
      brake = -throttle * tuning.brakeForce;
      stillSteps_ = 0;
    } else if (stillSteps_ < kStillStepsBeforeReverse) {
      brake = -throttle * tuning.brakeForce;
      ++stillSteps_;
    } else if (speed > -tuning.maxSpeed) {
      engine = throttle * tuning.engineForce;
    }
  } else {
    brake = kIdleBrake * tuning.brakeForce;
  }
  if (!control || throttle >= 0.0f) stillSteps_ = 0;
  if (control && input.handbrake) engine = 0.0f;
  float angle = toRadians(steer * tuning.steeringAngle / (1.0f + std::abs(speed) / kHalfLockSpeed));
  for (int i = 0; i < static_cast<int>(wheels_.size()); ++i) {
    const WheelData& w = wheels_[static_cast<size_t>(i)].data;
    vehicle_->applyEngineForce(w.drive && driven_ > 0 ? engine / static_cast<float>(driven_) : 0.0f,
                               i);
    vehicle_->setBrake(control && input.handbrake && !w.steer ? tuning.brakeForce : brake, i);
    vehicle_->setSteeringValue(w.steer ? angle : 0.0f, i);
  }
}

void VehicleController::placeWheels(World& world) {
  if (!inWorld_) return;
  for (int i = 0; i < static_cast<int>(wheels_.size()); ++i) {
    ObjectId id = wheels_[static_cast<size_t>(i)].object;
    if (!world.alive(id)) continue;
    vehicle_->updateWheelTransform(i, true);
    const btTransform& t = vehicle_->getWheelTransformWS(i);
    world.setWorldPose(id, {fromBt(t.getOrigin()), normalize(fromBt(t.getRotation()))});
  }
}
