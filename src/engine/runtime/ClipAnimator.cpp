// Clip playback.
//
// Every frame, each playing clip of an object active in the hierarchy moves its normalised
// time on by the frame's scaled seconds times its speed, divided by its length, and poses its
// object at the new point. Clips clamp at their ends and keep playing there, so a clip held at
// speed 0 shows whatever normalised time the game last wrote, also while the world is stopped.
// Between two keys, positions blend linearly and rotations by spherical interpolation; before
// the first key and after the last the nearest key holds. The list of objects carrying a clip
// player is taken again only when the world's layout changes.

#include "engine/runtime/ClipAnimator.hpp"

#include <algorithm>

#include "engine/runtime/World.hpp"

Pose sampleClip(const Clip& clip, float normalizedTime, Pose current) {
  if (clip.keys.empty()) return current;
  float at = clamp01(normalizedTime) * clip.length();
  auto next = std::lower_bound(clip.keys.begin(), clip.keys.end(), at,
                               [](const ClipKey& k, float t) { return k.time < t; });
  ClipKey key;
  if (next == clip.keys.begin()) {
    key = clip.keys.front();
  } else if (next == clip.keys.end()) {
    key = clip.keys.back();
  } else {
    const ClipKey& a = *(next - 1);
    const ClipKey& b = *next;
    float f = b.time > a.time ? (at - a.time) / (b.time - a.time) : 1.0f;
    key.position = lerp(a.position, b.position, f);
    key.rotation = slerp(a.rotation, b.rotation, f);
  }
  if (clip.movesPosition) current.position = key.position;
  if (clip.movesRotation) current.rotation = normalize(key.rotation);
  return current;
}

void ClipAnimator::step(World& world, float deltaTime) {
  if (seen_ != world.layoutVersion()) {
    players_.clear();
    for (SceneObject o : world.objects()) {
      const ObjectComponents* c = world.componentsOf(o.id());
      if (c != nullptr && c->has<ClipPlayerData>()) players_.push_back(o.id());
    }
    seen_ = world.layoutVersion();
  }
  for (ObjectId id : players_) {
    if (!world.activeInHierarchy(id)) continue;
    auto* player =
        static_cast<ClipPlayerData*>(world.component(id, componentType<ClipPlayerData>()));
    if (player == nullptr) continue;
    for (auto& [name, clip] : player->clips) {
      ClipState& s = clip.state;
      if (!s.playing) continue;
      float length = clip.length();
      if (length > 0.0f)
        s.normalizedTime = clamp01(s.normalizedTime + deltaTime * s.speed / length);
      world.setLocalPose(id, sampleClip(clip, s.normalizedTime, world.localPose(id)));
    }
  }
}
