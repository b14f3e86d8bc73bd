#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Blueprint.hpp"
#include "platform/Log.hpp"
#include "platform/Scenes.hpp"

class World;

struct BlueprintResult {
  std::optional<Blueprint> blueprint;
  // One line per fault, each naming the file and the place.
  std::vector<std::string> faults;
};

struct SceneEntry {
  std::string name;
  std::function<BlueprintResult()> source;
};

// The build list and scene switching. A load by name switches whole at the start of the next
// frame; an asynchronous load builds a slice of objects per frame, reports progress up to 0.9
// while building, and switches on the frame after it is ready when activation is allowed.
// A newer request replaces one still pending.
class SceneLoader final : public Scenes {
 public:
  SceneLoader(std::vector<SceneEntry> buildList, Log& log, int objectsPerSlice = 256);

  const std::string& currentName() const override { return currentName_; }
  int currentBuildIndex() const override { return currentIndex_; }
  void load(std::string_view name) override;
  LoadHandle loadAsync(int buildIndex) override;

  // Requests a scene by build index, switched whole like a load by name.
  void loadIndex(int buildIndex);
  // Called by the world at the start of every frame.
  void beginFrame(World& world);

  int indexOf(std::string_view name) const;
  // False when the last switch attempted was refused for faults.
  bool lastLoadFailed() const { return lastLoadFailed_; }

 private:
  struct Pending {
    int index = -1;
    std::shared_ptr<SceneLoadState> state;  // null for a switch by name or index
    std::optional<Blueprint> blueprint;
    std::vector<ObjectId> built;
    bool ready = false;
  };

  static Pending pendingFor(int index, std::shared_ptr<SceneLoadState> state);
  void request(Pending pending);
  // Fetches and checks the blueprint; false (after logging) when it is refused.
  bool fetch(Pending& p);
  // Builds up to `budget` objects; true once every object is built and resolved.
  bool build(World& world, Pending& p, size_t budget);
  void activate(World& world, Pending& p);
  void abandon(World& world, Pending& p);

  std::vector<SceneEntry> buildList_;
  Log& log_;
  size_t objectsPerSlice_;
  std::string currentName_;
  int currentIndex_ = -1;
  std::optional<Pending> pending_;
  // A replaced request whose staged objects still need discarding.
  std::vector<Pending> abandoned_;
  bool lastLoadFailed_ = false;
};
