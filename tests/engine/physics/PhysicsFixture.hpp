/*
 * Builds level objects by creating them on a World and attaching typed component data, then wraps
 * the same builders in a test fixture whose world runs physics. The work is done in the free
 * functions, which take the world as an argument; the fixture's methods pass in world_. A test
 * places its objects, advances with steps() or drive(), and reads what happened from the journal.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "../runtime/WorldFixture.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "platform/Physics.hpp"

// Builders for the usual cast of a level, on any world.
namespace cast {

inline SceneObject box(World& world, std::string name, Vec3 at, Vec3 size, bool trigger = false,
                       SceneObject parent = {}) {
  SceneObject o = world.createObject(std::move(name), parent);
  o.setPosition(at);
  ColliderData c;
  c.size = size;
  c.isTrigger = trigger;
  world.components(o)->set(c);
  return o;
}

inline SceneObject dynamicBox(World& world, std::string name, Vec3 at, Vec3 size, float mass) {
  SceneObject o = box(world, std::move(name), at, size);
  // The collider is already there from box(); a body needs one on the same object.
  world.components(o)->set(BodyData{BodyType::Dynamic, mass});
  return o;
}

inline SceneObject ground(World& world) {
  // One unit thick and centred at -0.5, so its top is at y 0 and heights elsewhere can be read as
  // heights above ground. Tests look it up by the name Ground.
  return box(world, "Ground", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
}

// A truck facing +z, resting on the ground at `at`, with four driven wheels, the front ones
// steered.
inline SceneObject truck(World& world, Vec3 at = {0.0f, 1.0f, 0.0f}, std::string name = "Truck") {
  SceneObject t = box(world, std::move(name), at, {2.0f, 1.0f, 4.5f});
  VehicleData v;
  v.mass = 1200.0f;
  v.engineForce = 8000.0f;
  v.brakeForce = 100.0f;
  v.maxSpeed = 15.0f;
  v.frictionSlip = 5.0f;
  world.components(t)->set(v);
  // Offsets of x and z from the chassis centre. A positive z also marks the wheel as steered
  // below, so Wheel0 and Wheel1 steer and Wheel2 and Wheel3 do not.
  const float corners[4][2] = {{-1.0f, 1.6f}, {1.0f, 1.6f}, {-1.0f, -1.6f}, {1.0f, -1.6f}};
  for (int i = 0; i < 4; ++i) {
    // Wheels must be direct children of the object with the vehicle data, and a vehicle needs at
    // least four.
    SceneObject w = world.createObject("Wheel" + std::to_string(i), t);
    w.setLocalPosition({corners[i][0], -0.3f, corners[i][1]});
    world.components(w)->set(WheelData{0.4f, 0.4f, corners[i][1] > 0.0f, true});
  }
  return t;
}

// A firefighter on the ground at `at`, walked by the joystick on `stick` (made here).
inline SceneObject firefighter(World& world, Vec3 at, SceneObject& stick) {
  // Overwrites the caller's handle, and has to come before the character data, which stores the
  // stick it is walked by.
  stick = world.createObject("Stick");
  world.components(stick)->set(JoystickData{});
  // Made without box() because a character is its own capsule and may not carry a collider as
  // well.
  SceneObject f = world.createObject("Firefighter");
  f.setPosition(at);
  CharacterData d;
  d.joystick = stick;
  world.components(f)->set(d);
  return f;
}

// A lane of waypoints.
inline SceneObject lane(World& world, const std::vector<Vec3>& points, std::string name = "Lane") {
  // The children in order of creation, P0, P1 and so on, are the waypoints. A lane that a car
  // follows needs two or more; this builder does not check.
  SceneObject l = world.createObject(std::move(name));
  for (size_t i = 0; i < points.size(); ++i)
    world.createObject("P" + std::to_string(i), l).setPosition(points[i]);
  return l;
}

inline SceneObject car(World& world, std::string name, Vec3 at, SceneObject laneObject, float speed,
                       bool loop = false) {
  SceneObject c = box(world, std::move(name), at, {2.0f, 1.5f, 4.0f});
  TrafficCarData d;
  d.lane = laneObject;
  d.speed = speed;
  d.stopDistance = 3.0f;
  d.loop = loop;
  world.components(c)->set(d);
  return c;
}

}  // namespace cast

// A headless world with physics.
class PhysicsTest : public WorldTest {
 protected:
  PhysicsTest() : WorldTest({.physics = true, .buildList = {}}) {}

  SceneObject box(std::string name, Vec3 at, Vec3 size, bool trigger = false,
                  SceneObject parent = {}) {
    return cast::box(world_, std::move(name), at, size, trigger, parent);
  }
  SceneObject dynamicBox(std::string name, Vec3 at, Vec3 size, float mass) {
    return cast::dynamicBox(world_, std::move(name), at, size, mass);
  }
  SceneObject ground() { return cast::ground(world_); }
  SceneObject truck(Vec3 at = {0.0f, 1.0f, 0.0f}, std::string name = "Truck") {
    return cast::truck(world_, at, std::move(name));
  }
  SceneObject firefighter(Vec3 at, SceneObject& stick) {
    return cast::firefighter(world_, at, stick);
  }

  // Destroys every object, for the next case of a table.
  void clearWorld() {
    // Destroys root objects and leaves their children to go with them.
    for (SceneObject o : world_.objects())
      if (!o.parent().isSet()) o.destroy();
    // The step comes before take(), so that whatever the teardown journals is dropped too and
    // cannot count towards the next case.
    steps(1);
    take();
  }

  void drive(float throttle, float steer, int frames) {
    // Set once for the whole run of frames and not reset afterwards; a test that wants to coast
    // has to call again with zeros.
    physics_.setDriveInput(throttle, steer);
    steps(frames);
  }

  // Journal entries equal to `entry`.
  long count(const std::vector<std::string>& journal, const std::string& entry) const {
    return std::count(journal.begin(), journal.end(), entry);
  }

  // Bound after the base constructor has run, so that constructor must already have made the
  // physics world. The reference would dangle if physicsWorld_ were replaced during a test.
  PhysicsWorld& physics_ = *physicsWorld_;
};
