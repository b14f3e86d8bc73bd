#pragma once

#include <string_view>

#include "platform/Routine.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScriptHost.hpp"

struct ScriptType;
struct ScriptAccess;

// The base of every logic component. The engine calls the events; a switched-off script gets
// no OnBegin, OnFrame or OnAfterFrame, and a script on an inactive object gets nothing.
class GameScript {
 public:
  virtual ~GameScript() = default;

  virtual void OnLoad() {}
  virtual void OnBegin() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnEnterVolume(SceneObject /*other*/) {}
  virtual void OnExitVolume(SceneObject /*other*/) {}
  virtual void OnHit(SceneObject /*other*/) {}
  virtual void OnParticleHit(SceneObject /*particleHolder*/) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  SceneObject object() const { return object_; }
  const ScriptType* type() const { return type_; }

 protected:
  GameScript() = default;
  GameScript(const GameScript& other) : enabled_(other.enabled_), type_(other.type_) {}
  GameScript& operator=(const GameScript&) = delete;

  ScriptHost& host() const { return *host_; }
  Time& time() const { return host_->time(); }
  PrefsStore& prefs() const { return host_->prefs(); }
  Scenes& scenes() const { return host_->scenes(); }
  Input& input() const { return host_->input(); }
  AppServices& app() const { return host_->app(); }
  AdNetworks& ads() const { return host_->ads(); }
  const Settings& settings() const { return host_->settings(); }
  void log(std::string_view line) const { host_->log().write(line); }
  SceneObject findWithTag(std::string_view tag) const { return host_->findWithTag(tag); }
  void invoke(std::string_view op, float delaySeconds) { host_->invoke(*this, op, delaySeconds); }
  void startRoutine(Routine routine) { host_->startRoutine(*this, std::move(routine)); }

 private:
  friend struct ScriptAccess;

  ScriptHost* host_ = nullptr;
  SceneObject object_;
  bool enabled_ = true;
  // Kept by the engine: the object is active in the hierarchy and the script is on.
  bool runnable_ = false;
  bool activeInHierarchy_ = false;
  bool loaded_ = false;
  bool begun_ = false;
  const ScriptType* type_ = nullptr;
};
