// The menu pilot's choice of button on each screen; the overview is in MenuPilot.hpp.

#include "app/MenuPilot.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Autopilot.hpp"
#include "menus/LevelList.hpp"
#include "platform/Log.hpp"

namespace {

// What a button on screen does when pressed: one of its click bindings.
struct Offer {
  SceneObject button;
  std::string_view script;
  std::string_view op;
  int arg;
};

// Every binding of the active, interactable buttons, in scene order.
std::vector<Offer> offers(World& world) {
  std::vector<Offer> found;
  for (SceneObject o : world.objects()) {
    const ObjectComponents* c = world.componentsOf(o.id());
    if (c == nullptr || !c->get<ButtonData>() || !c->get<ButtonData>()->interactable ||
        !o.activeInHierarchy())
      continue;
    for (const ClickBinding& b : c->onClick) {
      if (b.op == nullptr || b.target.script == nullptr || b.target.script->type() == nullptr)
        continue;
      found.push_back({o, b.target.script->type()->name, b.op->name, b.arg});
    }
  }
  return found;
}

const Offer* offered(const std::vector<Offer>& all, std::string_view script, std::string_view op,
                     std::optional<int> arg = std::nullopt) {
  for (const Offer& o : all)
    if (o.script == script && o.op == op && (!arg || o.arg == *arg)) return &o;
  return nullptr;
}

}  // namespace

void MenuPilot::seek(int level) {
  level_ = level;
  destination_ = level == kStore ? "Store" : levelSceneName(level);
  lacking_.clear();
}

void MenuPilot::sample(World& world) {
  if (scenes_.currentName() != scene_) {
    scene_ = scenes_.currentName();
    wait_ = kSettleFrames;
    marked_ = false;
    if (arrived() && level_ != kStore) autopilot_.reset();
  }
  if (arrived()) {
    if (level_ != kStore) autopilot_.sample(world);
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  SceneObject button = choose(world);
  if (!button.isSet()) return;
  log_.write("autopilot: pressed " + button.path());
  world.click(button);
  wait_ = kPressFrames;
}

SceneObject MenuPilot::choose(World& world) {
  std::vector<Offer> all = offers(world);
  // A screen with a way back: a level list (or the store). The way last taken from the menu
  // led here, through the showroom or not.
  static constexpr std::pair<std::string_view, std::string_view> kBacks[] = {
      {"LevelsScript", "back"}, {"LevelSelection", "BckBtn"}, {"GunSelection", "PreviousLevel"}};
  const Offer* back = nullptr;
  for (auto [script, op] : kBacks)
    if (back == nullptr) back = offered(all, script, op);
  if (back != nullptr && !pressedWay_.empty()) {
    leadsTo_[pressedWay_] = scene_;
    pressedWay_.clear();
  }
  if (const Offer* o = offered(all, "PrivacyPolicy", "Accept")) return o->button;
  if (const Offer* o = offered(all, "UIScript", "Btn_Next")) return o->button;
  if (level_ != kStore) {
    if (const Offer* o = offered(all, "LevelsScript", "level" + std::to_string(level_)))
      return o->button;
    if (marked_) {
      if (const Offer* o = offered(all, "LevelSelection", "LoadLevels")) return o->button;
    }
    if (const Offer* o = offered(all, "LevelSelection", "LoadLevel", level_)) {
      marked_ = true;
      return o->button;
    }
  } else if (const Offer* o =
                 offered(all, "MyMainMenu", "LoadTheLevel", scenes_.indexOf(destination_))) {
    return o->button;
  }
  // A screen without the way on: back towards the menu.
  if (back != nullptr) {
    lacking_.insert(scene_);
    return back->button;
  }
  if (level_ == kStore) return {};
  // The menu's ways to a level list, but none known to lead to a screen just left for lack of
  // the level; the showroom's play buttons open the other list.
  struct Way {
    const char* name;
    const char* script;
    const char* op;
    std::optional<int> arg;
  } ways[] = {{"MyMainMenu.Play", "MyMainMenu", "Play", std::nullopt},
              {"MyMainMenu.Garage", "MyMainMenu", "LoadTheLevel", scenes_.indexOf("Garage")}};
  for (const Way& w : ways) {
    auto known = leadsTo_.find(w.name);
    if (known != leadsTo_.end() && lacking_.count(known->second) != 0) continue;
    if (const Offer* o = offered(all, w.script, w.op, w.arg)) {
      pressedWay_ = w.name;
      return o->button;
    }
  }
  for (const Offer& o : all)
    if (o.script == "SmoothCam" && o.op.starts_with("play")) return o.button;
  return {};
}
