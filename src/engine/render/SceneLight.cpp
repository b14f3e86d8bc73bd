/*
 * Turns a level's chosen hour and its light object into the colours, sun direction and fog a frame
 * is drawn with. The scan over the active objects finds the first environment and the first light,
 * lightFor fills the preset for the hour, and the environment's fog distance and the light's
 * colour and strength are then laid over it. A world with neither gets the day preset under the
 * midday sun.
 */
#include "engine/render/SceneLight.hpp"

#include <glm/gtc/quaternion.hpp>

namespace {

// From behind the default view's right shoulder, high enough to keep shadows short.
const glm::vec3 kMiddaySun = glm::normalize(glm::vec3(0.45f, 1.0f, -0.55f));

}  // namespace

// Day leaves lampsLit and fogDistance at the struct's defaults. The direction is normalised here,
// so callers may pass any length but zero.
SceneLight lightFor(TimeOfDay time, glm::vec3 towardsSun) {
  SceneLight l;
  l.towardsSun = glm::normalize(towardsSun);
  switch (time) {
    case TimeOfDay::Day:
      l.sunColor = {1.0f, 0.96f, 0.88f};
      l.skyZenith = {0.25f, 0.47f, 0.80f};
      l.skyHorizon = {0.70f, 0.80f, 0.90f};
      l.ambientSky = {0.36f, 0.42f, 0.50f};
      l.ambientGround = {0.24f, 0.22f, 0.20f};
      l.glow = 0.6f;
      break;
    case TimeOfDay::Dusk:
      // A low sun: long shadows and warm light.
      l.towardsSun = glm::normalize(glm::vec3(l.towardsSun.x, 0.3f, l.towardsSun.z));
      l.sunColor = {1.0f, 0.62f, 0.36f};
      l.skyZenith = {0.22f, 0.24f, 0.48f};
      l.skyHorizon = {0.95f, 0.55f, 0.35f};
      l.ambientSky = {0.30f, 0.27f, 0.36f};
      l.ambientGround = {0.18f, 0.14f, 0.12f};
      l.glow = 1.2f;
      l.lampsLit = true;
      break;
    // The sun's x is mirrored and its z kept, so shadows fall to the other side than by day.
    case TimeOfDay::Night:
      // Moonlight: dim and blue, so lamps and lit windows carry the scene.
      l.towardsSun = glm::normalize(glm::vec3(-l.towardsSun.x, 0.8f, l.towardsSun.z));
      l.sunColor = {0.22f, 0.27f, 0.42f};
      l.skyZenith = {0.01f, 0.02f, 0.06f};
      l.skyHorizon = {0.06f, 0.08f, 0.16f};
      l.ambientSky = {0.10f, 0.12f, 0.20f};
      l.ambientGround = {0.05f, 0.05f, 0.07f};
      l.glow = 2.0f;
      l.lampsLit = true;
      break;
  }
  return l;
}

SceneLight sceneLight(const World& world, const std::vector<SceneObject>& objects) {
  const EnvironmentData* env = nullptr;
  const LightData* sun = nullptr;
  glm::vec3 towardsSun = kMiddaySun;
  for (const SceneObject& o : objects) {
    if (!world.activeInHierarchy(o.id())) continue;
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr) continue;
    if (env == nullptr) env = c->get<EnvironmentData>();
    if (sun == nullptr && (sun = c->get<LightData>()) != nullptr) {
      // The light travels along its forward axis, so the way back to the sun is the negative: a
      // level forward of (0, 0, 1) gives (0, 0.15, -1).
      Quat q = world.worldPose(o.id()).rotation;
      Vec3 f = q * Vec3::forward();
      // A light shining upwards would light nothing; keep the sun above the horizon.
      towardsSun = glm::vec3(-f.x, std::max(-f.y, 0.15f), -f.z);
    }
  }
  SceneLight l = lightFor(env != nullptr ? env->time : TimeOfDay::Day, towardsSun);
  if (env != nullptr) l.fogDistance = env->fogDistance;
  if (sun != nullptr) {
    glm::vec3 tint = sun->color ? glm::vec3((*sun->color)[0], (*sun->color)[1], (*sun->color)[2])
                                : glm::vec3(1.0f);
    // The light scales the preset and does not replace it: white at intensity 0.5 by day gives
    // (0.5, 0.48, 0.44).
    l.sunColor *= tint * sun->intensity;
  }
  return l;
}
