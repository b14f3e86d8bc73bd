#pragma once

#include <filesystem>
#include <string>
#include <vector>

class Registry;

// One event of a scenario script: applied at the start of its frame (frames count from 1).
struct ScenarioEvent {
  enum class Kind { Click, Call, Key, Axis, Enter, Exit, Hit, Particle, Drive, Walk };
  long frame = 0;
  Kind kind = Kind::Click;
  int line = 0;
  std::vector<std::string> args;
  int intArg = 0;
  float a = 0.0f;
  float b = 0.0f;
};

struct ScenarioScript {
  std::string file;                   // the name faults and log lines show
  std::vector<ScenarioEvent> events;  // in frame order, file order within a frame
  std::vector<std::string> faults;    // "file:line: why"
};

// `<frame> <event> <arguments…>` a line; `#` starts a comment; "double quotes" keep spaces.
// With a registry, each call's Script.Operation is checked against it too: script types are
// known before any scene loads, objects only once their scene has.
ScenarioScript parseScenario(const std::string& text, const std::string& shownName,
                             const Registry* registry = nullptr);
ScenarioScript readScenario(const std::filesystem::path& file, const Registry* registry = nullptr);
