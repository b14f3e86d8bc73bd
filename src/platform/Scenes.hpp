#pragma once

#include <memory>
#include <string>
#include <string_view>

// State of one asynchronous scene load, shared by the engine and every handle to it.
struct SceneLoadState {
  int buildIndex = -1;
  float progress = 0.0f;
  bool done = false;
  bool allowActivation = false;
};

// What an asynchronous scene load returns. An empty handle reads as done with no progress.
class LoadHandle {
 public:
  LoadHandle() = default;
  explicit LoadHandle(std::shared_ptr<SceneLoadState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  float progress() const { return state_ ? state_->progress : 0.0f; }
  bool isDone() const { return !state_ || state_->done; }
  bool allowSceneActivation() const { return state_ && state_->allowActivation; }
  void setAllowSceneActivation(bool allow) const {
    if (state_) state_->allowActivation = allow;
  }

 private:
  std::shared_ptr<SceneLoadState> state_;
};

class Scenes {
 public:
  virtual ~Scenes() = default;
  virtual const std::string& currentName() const = 0;
  virtual int currentBuildIndex() const = 0;
  // A request: the scene changes at the start of the next frame; the caller carries on.
  virtual void load(std::string_view name) = 0;
  // Builds the scene over the next frames, reporting progress on the handle.
  virtual LoadHandle loadAsync(int buildIndex) = 0;
};
