/*
 * Reads and changes physics components through their handles; without data, reads give false and
 * writes do nothing. Collider and body changes also call edited(), while the emitter and vehicle
 * switches only set their flag.
 */
#include "platform/Physics.hpp"

bool Collider::isTrigger() const {
  auto* d = data();
  return d && d->isTrigger;
}

void Collider::setTrigger(bool trigger) const {
  auto* d = data();
  if (d == nullptr || d->isTrigger == trigger) return;
  d->isTrigger = trigger;
  edited();
}

bool RigidBody::isKinematic() const {
  auto* d = data();
  return d && d->type == BodyType::Kinematic;
}

void RigidBody::setKinematic(bool kinematic) const {
  auto* d = data();
  if (d == nullptr) return;
  BodyType was = d->type;
  if (kinematic) {
    d->type = BodyType::Kinematic;
  } else if (d->type == BodyType::Kinematic) {
    // Switching off leaves a static body static, but static to kinematic and back ends dynamic, as
    // the earlier type is not kept.
    d->type = BodyType::Dynamic;
  }
  if (d->type != was) edited();
}

bool ParticleEmitter::emitting() const {
  auto* d = data();
  return d && d->emitting;
}

void ParticleEmitter::setEmitting(bool emitting) const {
  if (auto* d = data()) d->emitting = emitting;
}

bool VehicleControl::enabled() const {
  auto* d = data();
  return d && d->enabled;
}

void VehicleControl::setEnabled(bool enabled) const {
  if (auto* d = data()) d->enabled = enabled;
}
