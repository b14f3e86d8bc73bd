#pragma once

#include <functional>
#include <string>

// The saved-progress folder of the browser build: an IndexedDB-backed folder that is loaded
// once before the game starts and written back after each commit of the prefs database. The
// browser may refuse IndexedDB (private windows, storage turned off); the game then runs
// with its prefs in memory.
class BrowserStorage {
 public:
  // Where the folder is mounted.
  static constexpr const char* kFolder = "/data";

  // Mounts the folder and loads what the browser kept; `ready` runs once, with an empty
  // reason when the folder holds the saved files, else with why it could not.
  static void mount(std::function<void(const std::string& failure)> ready);
  // Writes the folder back to IndexedDB. A save asked for while one is in flight runs after
  // it, so the last commit always reaches the browser's store.
  static void save();
  // Whether a save is in flight or waiting to follow one.
  static bool saving();
};
