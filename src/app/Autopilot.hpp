#pragma once

// Plays a level by itself, as a player's input would: presses the objective's OK button,
// drives the truck along the level's route into the bay, holds it there until the dismount,
// then walks the firefighter to the fire zone and sprays, or to the person and on to the
// drop point, and stops once a result dialog shows.
//
// The route is authored in the level: the children of the top-level object named "Route",
// in order, each named after the phase it leads to: "Drive" (a point the truck passes),
// "Park" (the bay's centre, where the truck stops) and "Walk" (a point the firefighter
// passes before heading for its goal). The goals on foot are found by their tags.
//
// Algorithm, every frame in the input phase: the truck steers by the side of its next point
// (proportional to the angle, full lock at kFullLockDegrees) and holds a target speed that
// falls with the distance left to the bay, so it brakes to a stop on the bay's centre and
// creeps forward or back until within kParkTolerance; throttle brakes and, standing, drives.
// On foot the stick points straight at the goal. No wall clock and no randomness: the same level
// gives the same run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DriveOutput.hpp"
#include "engine/runner/ScenarioRunner.hpp"
#include "engine/runtime/World.hpp"

class Log;
class PhysicsWorld;

// A script field naming a result dialog.
struct DialogField {
  GameScript* script;
  const FieldInfo* field;
};

class Autopilot final : public Player {
 public:
  enum class Phase { Briefing, Driving, Parked, OnFoot, Spraying, Stuck, Done };
  enum class Result { Playing, Won, Lost };

  // `inner` gathers this frame's other input first (the scripted events), may be null;
  // `output` takes the truck's and the firefighter's input, straight into physics if null.
  Autopilot(PhysicsWorld& physics, Log& log, InputSource* inner = nullptr,
            std::unique_ptr<DriveOutput> output = nullptr)
      : log_(log), inner_(inner), output_(output ? std::move(output) : makeDirectOutput(physics)) {}

  void sample(World& world) override;
  bool finished() const override { return phase_ == Phase::Done; }

  Phase phase() const { return phase_; }
  Result result() const { return result_; }
  // Starts over for a newly loaded level.
  void reset();

  static constexpr float kFullLockDegrees = 25.0f;
  static constexpr float kParkTolerance = 0.35f;
  static constexpr float kCruiseSpeed = 11.0f;
  // Speed held while the next waypoint is a turn, units per second.
  static constexpr float kTurnSpeed = 6.0f;

 private:
  struct Waypoint {
    Vec3 position;
    std::string phase;
  };
  // What the autopilot looks at every frame, found again only when the world's layout
  // changes: the result dialogs' fields, the objects with buttons, characters, trucks, and
  // the on-foot goals.
  struct Lookups {
    uint64_t layout = UINT64_MAX;
    std::vector<DialogField> success;
    std::vector<DialogField> failed;
    // The spray the water button switches: on while spraying.
    std::vector<DialogField> sprays;
    std::vector<SceneObject> buttons;
    std::vector<SceneObject> characters;
    std::vector<SceneObject> trucks;
    // Objects tagged as on-foot goals (person, drop point, fire zones), in scene order.
    std::vector<SceneObject> goals;
  };
  const Lookups& lookups(World& world);

  bool readRoute(World& world);
  void drive(World& world);
  void walk(World& world);
  // Where the firefighter heads next on foot, if anywhere.
  std::optional<Vec3> walkGoal(World& world, Vec3 at);
  // Throttle for a target forward speed given the measured one.
  static float throttleFor(float target, float speed);
  void say(const std::string& line);

  Log& log_;
  InputSource* inner_;
  std::unique_ptr<DriveOutput> output_;
  Phase phase_ = Phase::Briefing;
  Result result_ = Result::Playing;
  std::vector<Waypoint> drivePoints_;
  // Where the route's first leg begins: the Route object itself.
  Vec3 routeStart_;
  std::vector<Vec3> walkPoints_;
  size_t next_ = 0;
  size_t nextWalk_ = 0;
  std::optional<Vec3> lastTruck_;
  long briefingFrames_ = 0;
  // The fire zone the firefighter is lined up with, walking in towards its fire.
  std::optional<ObjectId> linedUp_;
  Lookups lookups_;
};

// Whether the result dialog named by a field of the scene's scripts (`dia_success`,
// `dia_failed`) is showing; empty when no script has that field.
std::optional<bool> resultDialogShown(World& world, std::string_view field);
// The same in two halves: the scripts' fields of that name, in scene order, and whether
// any of the dialogs they name shows.
std::vector<DialogField> dialogFields(World& world, std::string_view field);
std::optional<bool> dialogShown(const std::vector<DialogField>& fields);

// Frames the autopilot gets for a level unless told otherwise: longer than any level's clock.
inline constexpr long kAutopilotFrames = 40000;
