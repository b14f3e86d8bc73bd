#pragma once

// Finds its way through the game's screens as a player would, by the buttons they show, to
// the level it is sent to or to the equipment store. It waits out a screen without buttons
// (the splash), accepts the privacy notice, presses Next on a won level, marks and starts the
// level on the slot screen or presses its button on the other level list, and goes back to
// the menu from a list that offers no playable button for it. From the menu it takes Play,
// or the showroom, whose play buttons open the other list, when it has seen that Play leads
// to a list without the level. Sent to the store, it goes back to the menu and presses Store.
//
// Inside the level it was sent to, the autopilot plays. Like a player, it looks at a new
// screen for kSettleFrames before it presses anything and waits kPressFrames after a press.

#include <map>
#include <set>
#include <string>

#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/World.hpp"

class Autopilot;
class Log;

class MenuPilot final : public InputSource {
 public:
  MenuPilot(Autopilot& autopilot, const SceneLoader& scenes, Log& log)
      : autopilot_(autopilot), scenes_(scenes), log_(log) {}

  // Sends it to the level (1 to 12), or with kStore to the equipment store.
  void seek(int level);
  void sample(World& world) override;

  // The scene it was sent to is the current one.
  bool arrived() const { return scenes_.currentName() == destination_; }
  const std::string& destination() const { return destination_; }

  static constexpr int kStore = 0;
  static constexpr int kSettleFrames = 20;
  static constexpr int kPressFrames = 30;

 private:
  // The button to press on this screen now, or none; notes what the press will have done.
  SceneObject choose(World& world);

  Autopilot& autopilot_;
  const SceneLoader& scenes_;
  Log& log_;
  int level_ = kStore;
  std::string destination_;
  std::string scene_;  // the scene of the last frame sampled
  int wait_ = 0;
  bool marked_ = false;  // the slot of the level is marked on this visit of the slot screen
  // The level list each of the menu's ways led to ("MyMainMenu.Play", ...), the way last
  // pressed until a list shows, and the screens left since the last seek for lack of the level.
  std::map<std::string, std::string> leadsTo_;
  std::string pressedWay_;
  std::set<std::string> lacking_;
};
