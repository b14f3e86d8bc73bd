/*
 * Lets the engine set and read a script's private host, type and lifecycle flags without a public
 * interface for them.
 */
#pragma once

#include "platform/GameScript.hpp"

// The engine's view of a script's private bookkeeping.
struct ScriptAccess {
  static void attach(GameScript& s, ScriptHost* host, SceneObject object, const ScriptType* type) {
    s.host_ = host;
    s.object_ = object;
    s.type_ = type;
  }
  static void setActiveInHierarchy(GameScript& s, bool active) {
    s.activeInHierarchy_ = active;
    // Derived from both flags, so a script disabled by itself stays not runnable when its object
    // becomes active.
    s.runnable_ = s.enabled_ && active;
  }
  static bool runnable(const GameScript& s) { return s.runnable_; }
  static bool activeInHierarchy(const GameScript& s) { return s.activeInHierarchy_; }
  static bool loaded(const GameScript& s) { return s.loaded_; }
  static void markLoaded(GameScript& s) { s.loaded_ = true; }
  static bool begun(const GameScript& s) { return s.begun_; }
  static void markBegun(GameScript& s) { s.begun_ = true; }
};
