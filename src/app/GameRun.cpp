/*
 * Builds the hooks that fit a run to the game from the play mode and device, and passes them to
 * the scenario runner.
 */
#include "app/GameRun.hpp"

#include "app/Autopilot.hpp"
#include "engine/runner/GameSession.hpp"

RunHooks gameHooks(PlayMode mode, DriveDevice device) {
  RunHooks hooks;
  if (mode == PlayMode::Autopilot) {
    // The device is captured by value because the hook runs after gameHooks has returned.
    hooks.player = [device](GameSession& session,
                            InputSource& scripted) -> std::unique_ptr<Player> {
      return std::make_unique<Autopilot>(
          session.physics(), session.log(), &scripted,
          makeDriveOutput(device, session.input(), session.physics()));
    };
  }
  // With neither dialog showing, both facts are false.
  hooks.outcome = [](World& world) {
    return std::vector<DumpFact>{{"success", resultDialogShown(world, "dia_success")},
                                 {"failure", resultDialogShown(world, "dia_failed")}};
  };
  return hooks;
}

int runGame(const RunOptions& options, const Registry& registry, std::ostream& out,
            std::ostream& err, PlayMode mode, DriveDevice device) {
  return runScenario(options, registry, gameHooks(mode, device), out, err);
}
