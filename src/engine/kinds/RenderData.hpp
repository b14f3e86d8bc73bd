#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.hpp"
#include "platform/SceneObject.hpp"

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

// Drawn in place of the object's Mesh or colliders: a model file of the content folder, posed
// by the object. `offset`, `yaw` and `scale` fit the model's frame (standing on y = 0) to the
// object's origin; `tint` multiplies every material colour. With `node`, only that node of the
// file and the nodes under it are drawn, in the node's own frame: a part that an object of its
// own turns (a ladder raised about its hinge).
struct ModelData {
  static constexpr std::string_view kComponentName = "Model";
  std::string file;                          // inside the content folder, e.g. "models/pumper.glb"
  Vec3 offset;                               // metres, in the object's axes
  float yaw = 0.0f;                          // degrees about the object's y axis
  Vec3 scale = Vec3::one();                  // times the model's own metres, along its axes
  std::optional<std::array<float, 4>> tint;  // unset: the model's own colours
  std::string node;                          // unset: the whole model
};

// A road drawn from the object's origin through each of its children in order, laid with
// pieces of `file` end to end, squashed to `height` so wheels stay on the ground.
struct RoadData {
  static constexpr std::string_view kComponentName = "Road";
  std::string file = "models/road_straight.glb";
  float height = 0.03f;  // metres
};

// The light and air of a level; a scene without one is drawn at midday.
enum class TimeOfDay : uint8_t { Day, Dusk, Night };

struct EnvironmentData {
  static constexpr std::string_view kComponentName = "Environment";
  TimeOfDay time = TimeOfDay::Day;
  float fogDistance = 220.0f;  // metres at which the view is mostly fog
};

// How the particles of a `ParticleEmitter` on the same object look; on an object without
// one, the look emits its own particles for the eye only (a smoke column, flames).
enum class ParticleStyle : uint8_t { Water, Fire, Smoke, Sparks };

struct ParticleLookData {
  static constexpr std::string_view kComponentName = "ParticleLook";
  ParticleStyle look = ParticleStyle::Water;
  float size = 0.25f;     // metres across a particle at birth
  float rate = 20.0f;     // particles per second, without an emitter
  float lifetime = 3.0f;  // seconds, without an emitter
  float speed = 2.0f;     // metres per second up (or forward), without an emitter
  // An Image whose fill is how much of the fire is left: fewer and smaller particles as its
  // gauge drains, none at 0. Unset: always at full strength.
  SceneObject sizeFrom;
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
