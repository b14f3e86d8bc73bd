// The scenario-script parser on arbitrary text: every input gives events or faults, never a
// crash, a hang or an exception.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/runner/ScenarioScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's own script types, so that calls are checked against them as in a run.
  static Registry registry;
  static const bool registered = (registerGameScripts(registry), true);
  (void)registered;
  std::string text(reinterpret_cast<const char*>(data), size);
  ScenarioScript script = parseScenario(text, "fuzz.txt", &registry);
  // Events come out in frame order whatever the input's order.
  for (size_t i = 1; i < script.events.size(); ++i)
    if (script.events[i].frame < script.events[i - 1].frame) __builtin_trap();
  return 0;
}
