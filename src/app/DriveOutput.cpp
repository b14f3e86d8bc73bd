/*
 * Chooses how driving and walking wishes reach the game: straight into physics, or through one of
 * the player's devices. A device name is first looked up as a DriveDevice, from which
 * makeDriveOutput builds the matching output. The outputs keep references to the physics, so it
 * must outlive them.
 */
#include "app/DriveOutput.hpp"

#include "app/DeviceOutputs.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace {

class DirectOutput final : public DriveOutput {
 public:
  explicit DirectOutput(PhysicsWorld& physics) : physics_(physics) {}
  void drive(World&, float throttle, float steer) override {
    physics_.setDriveInput(throttle, steer);
  }
  void walk(World& world, float x, float z) override { physics_.setWalkInput(world, x, z); }
  void stop() override { physics_.setDriveInput(0.0f, 0.0f); }

 private:
  PhysicsWorld& physics_;
};

}  // namespace

std::unique_ptr<DriveOutput> makeDirectOutput(PhysicsWorld& physics) {
  return std::make_unique<DirectOutput>(physics);
}

// Names match exactly, in lower case; for others, "Touch" among them, the result is empty and the
// caller decides.
std::optional<DriveDevice> driveDeviceNamed(std::string_view name) {
  if (name == "direct") return DriveDevice::Direct;
  if (name == "touch") return DriveDevice::Touch;
  if (name == "keys") return DriveDevice::Keys;
  if (name == "gamepad") return DriveDevice::Gamepad;
  return std::nullopt;
}

std::unique_ptr<DriveOutput> makeDriveOutput(DriveDevice device, FrameInput& input,
                                             PhysicsWorld& physics) {
  switch (device) {
    case DriveDevice::Direct:
      // Falls out to the return below, which also covers a value outside the enum.
      break;
    case DriveDevice::Touch:
      return std::make_unique<TouchOutput>(input, physics);
    case DriveDevice::Keys:
      return std::make_unique<KeysOutput>(input, physics);
    case DriveDevice::Gamepad:
      return std::make_unique<GamepadOutput>(input, physics);
  }
  return makeDirectOutput(physics);
}
