#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.hpp"

// What the renderer and the widget layout read off objects.

// The view the scene is drawn from, along the object's forward axis.
struct CameraData {
  static constexpr std::string_view kComponentName = "Camera";
  float fieldOfView = 60.0f;  // degrees, vertical
  float near = 0.3f;          // metres
  float far = 1000.0f;        // metres
};

// A sun shining along the object's forward axis.
struct LightData {
  static constexpr std::string_view kComponentName = "Light";
  std::optional<std::array<float, 4>> color;  // unset: white
  float intensity = 1.0f;
};

enum class MeshShape : uint8_t { Box, Sphere };

struct MeshData {
  static constexpr std::string_view kComponentName = "Mesh";
  MeshShape shape = MeshShape::Box;
  Vec3 size = Vec3::one();                    // metres, along the object's axes
  std::optional<std::array<float, 4>> color;  // unset: the renderer's solid grey
};

// Where a widget sits on the screen: held to an edge, a corner or the centre of its parent,
// or stretched over it. Sizes are on the reference screen.
struct RectData {
  static constexpr std::string_view kComponentName = "Rect";
  std::string anchor = "stretch";
  Vec3 position;
  Vec3 size;
  std::optional<std::array<float, 4>> color;  // the panel's background; unset: none
};
