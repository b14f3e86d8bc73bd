#pragma once

// Frame time as the game sees it. Scaled values stand still while the time scale is 0.
class Time {
 public:
  virtual ~Time() = default;
  // Scaled seconds of this frame.
  virtual float deltaTime() const = 0;
  virtual float unscaledDeltaTime() const = 0;
  // Scaled seconds since the game started.
  virtual float time() const = 0;
  virtual float timeScale() const = 0;
  // The last write of a frame decides how the next frame runs.
  virtual void setTimeScale(float scale) = 0;
  // Frames since the game started.
  virtual long frameCount() const = 0;
};
