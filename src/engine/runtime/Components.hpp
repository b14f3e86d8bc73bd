#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Animation.hpp"
#include "platform/Controls.hpp"
#include "platform/ScriptType.hpp"
#include "platform/Widgets.hpp"

// A button's bound call: `Script.Operation` on a target object, with an optional integer.
struct ClickBinding {
  ScriptLink target;
  const OpInfo* op = nullptr;
  int arg = 0;
};

// Engine components that the runtime does not interpret itself (colliders, bodies, cameras,
// meshes, …): kept as declared, for the subsystems that give them effect.
struct DataComponent {
  std::string kind;
  nlohmann::json properties;
};

// Everything an object carries besides its scripts.
struct ObjectComponents {
  std::optional<TextData> text;
  std::optional<ImageData> image;
  std::optional<ButtonData> button;
  std::optional<SliderData> slider;
  std::optional<AnimatorData> animator;
  std::optional<ClipPlayerData> clipPlayer;
  std::optional<JoystickData> joystick;
  std::vector<ClickBinding> onClick;
  std::vector<DataComponent> data;

  void* get(ComponentKind kind);
};
