// The guide arrow over the player.
//
// Every frame each arrow active in the hierarchy takes the first of its carriers that is
// active in the hierarchy (the truck, or the firefighter once out of it) and the first such of
// its targets (the goals in the order they come), so the level moves the arrow on by
// activating and deactivating its objects; past the list, the active object with the arrow's
// `targetTag` nearest the carrier, so a goal the level makes as it plays is pointed at too
// (kept with the list of arrows, so a copy is seen from the frame after it is made). The arrow sits
// `height` above the carrier and turns about the vertical only, so it stays level while it points;
// the distance is measured on the ground plane. With no carrier or no goal it hides. The list of
// arrows is taken again only when the world's layout changes.

#include "engine/runtime/GuideArrows.hpp"

#include <cmath>

#include <fmt/format.h>

#include "engine/kinds/GuideArrowData.hpp"
#include "engine/runtime/World.hpp"
#include "platform/Widgets.hpp"

namespace {

// Closer than this the direction is noise: the arrow keeps its heading.
constexpr float kSameSpot = 1e-3f;  // metres

ObjectId firstActive(const World& world, const std::vector<SceneObject>& list) {
  for (const SceneObject& o : list)
    if (world.alive(o.id()) && world.activeInHierarchy(o.id())) return o.id();
  return {};
}

ObjectId nearestActive(const World& world, const std::vector<ObjectId>& list, Vec3 from) {
  ObjectId best{};
  float bestDistance = 0.0f;
  for (ObjectId o : list) {
    if (!world.alive(o) || !world.activeInHierarchy(o)) continue;
    float d = distance(world.worldPose(o).position, from);
    if (best.generation == 0 || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

void GuideArrows::step(World& world) {
  if (seen_ != world.layoutVersion()) {
    arrows_.clear();
    tagged_.clear();
    for (SceneObject o : world.objects()) {
      const ObjectComponents* c = world.componentsOf(o.id());
      if (c != nullptr && c->has<GuideArrowData>()) arrows_.push_back(o.id());
    }
    for (ObjectId id : arrows_) {
      const std::string& tag = world.componentsOf(id)->get<GuideArrowData>()->targetTag;
      std::vector<ObjectId>& list = tagged_.emplace_back();
      if (tag.empty()) continue;
      for (SceneObject o : world.objects())
        if (world.tag(o.id()) == tag) list.push_back(o.id());
    }
    seen_ = world.layoutVersion();
  }
  for (size_t a = 0; a < arrows_.size(); ++a) {
    ObjectId id = arrows_[a];
    if (!world.alive(id) || !world.activeInHierarchy(id)) continue;
    auto* arrow =
        static_cast<GuideArrowData*>(world.component(id, componentType<GuideArrowData>()));
    if (arrow == nullptr) continue;
    ObjectId carrier = firstActive(world, arrow->carriers);
    ObjectId goal = firstActive(world, arrow->targets);
    if (goal.generation == 0 && carrier.generation != 0)
      goal = nearestActive(world, tagged_[a], world.worldPose(carrier).position);
    arrow->shown = carrier.generation != 0 && goal.generation != 0;
    std::string text;
    if (arrow->shown) {
      Vec3 from = world.worldPose(carrier).position;
      Vec3 to = world.worldPose(goal).position;
      Vec3 flat{to.x - from.x, 0.0f, to.z - from.z};
      float distance = length(flat);
      Pose pose = world.worldPose(id);
      Pose placed{from + Vec3{0.0f, arrow->height, 0.0f}, pose.rotation};
      if (distance > kSameSpot)
        placed.rotation = angleAxis(toDegrees(std::atan2(flat.x, flat.z)), Vec3::up());
      if (placed.position != pose.position || placed.rotation != pose.rotation)
        world.setWorldPose(id, placed);
      text = fmt::format("{} m", std::lround(distance));
    }
    if (!world.alive(arrow->label.id())) continue;
    auto* label =
        static_cast<TextData*>(world.component(arrow->label.id(), componentType<TextData>()));
    if (label != nullptr && label->text != text) label->text = text;
  }
}
