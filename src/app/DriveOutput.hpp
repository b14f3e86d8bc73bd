#pragma once

// Where a program playing the game (the autopilot) sends what it wants of the truck and the
// firefighter: straight into the simulation, or through the controls a player would use.

#include <memory>
#include <optional>
#include <string_view>

class World;
class FrameInput;
class PhysicsWorld;

class DriveOutput {
 public:
  virtual ~DriveOutput() = default;
  // The truck's throttle (negative brakes, then reverses) and steering, each -1..1.
  virtual void drive(World& world, float throttle, float steer) = 0;
  // The firefighter's lean along the ground's x and z, at most 1 long.
  virtual void walk(World& world, float x, float z) = 0;
  // Lets go of everything, for a level about to start over.
  virtual void stop() = 0;
};

// direct: into the simulation; touch: fingers on the HUD's on-screen controls of the steering
// mode in use and on the stick; keys: the arrows; gamepad: a controller's sticks and triggers.
enum class DriveDevice { Direct, Touch, Keys, Gamepad };

std::optional<DriveDevice> driveDeviceNamed(std::string_view name);

std::unique_ptr<DriveOutput> makeDirectOutput(PhysicsWorld& physics);

// The devices other than direct go through the controls of the window, laid out on a screen of
// the reference size; touch throws std::runtime_error when the font to lay out text is missing.
std::unique_ptr<DriveOutput> makeDriveOutput(DriveDevice device, FrameInput& input,
                                             PhysicsWorld& physics);
