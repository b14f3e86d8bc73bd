#pragma once

#include "platform/Widgets.hpp"

// The on-screen joystick that walks the firefighter.
struct JoystickData {
  static constexpr std::string_view kComponentName = "Joystick";
  float horizontal = 0.0f;  // -1..1
  float vertical = 0.0f;    // -1..1
  float verticalSpeed = 1.0f;
};

class Joystick : public ComponentHandle<JoystickData> {
 public:
  using ComponentHandle::ComponentHandle;
  float horizontal() const;
  // The stick's vertical deflection times its vertical-axis speed.
  float vertical() const;
  float verticalSpeed() const;
  void setVerticalSpeed(float speed) const;
};

// Global settings of the vehicle controller: how the player steers.
struct VehicleSettingsData {
  bool useSteeringWheel = false;
  bool useTilt = false;
};

// A handle to the one settings object, which lives as long as the process.
class VehicleSettings {
 public:
  VehicleSettings() = default;
  explicit VehicleSettings(VehicleSettingsData* data) : data_(data) {}
  bool isSet() const { return data_ != nullptr; }
  bool useSteeringWheel() const { return data_ && data_->useSteeringWheel; }
  bool useTilt() const { return data_ && data_->useTilt; }
  void setUseSteeringWheel(bool on) const {
    if (data_) data_->useSteeringWheel = on;
  }
  void setUseTilt(bool on) const {
    if (data_) data_->useTilt = on;
  }

 private:
  VehicleSettingsData* data_ = nullptr;
};
