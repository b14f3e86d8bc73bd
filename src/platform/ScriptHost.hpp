#pragma once

#include <string_view>

#include "platform/AdNetworks.hpp"
#include "platform/AppServices.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefsStore.hpp"
#include "platform/Routine.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Settings.hpp"
#include "platform/Time.hpp"

class GameScript;

// Everything the engine offers a script beyond its own object.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual Time& time() = 0;
  virtual Scenes& scenes() = 0;
  virtual Input& input() = 0;
  virtual AppServices& app() = 0;
  virtual PrefsStore& prefs() = 0;
  virtual Log& log() = 0;
  virtual AdNetworks& ads() = 0;
  virtual const Settings& settings() = 0;
  // The first active object with this tag, or an unset handle.
  virtual SceneObject findWithTag(std::string_view tag) = 0;
  // Runs the script's own registered operation `op` after `delay` scaled seconds.
  virtual void invoke(GameScript& script, std::string_view op, float delay) = 0;
  // Runs the routine's first step now; later steps as its waits end.
  virtual void startRoutine(GameScript& script, Routine routine) = 0;
};
