#pragma once

#include <string>

struct SDL_Window;

// The game's window with an OpenGL 3.3 core context, current on this thread. Throws
// std::runtime_error with SDL's reason when either cannot be made.
class SdlWindow {
 public:
  SdlWindow(const std::string& title, int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Pixels of the drawing surface (more than the window's size on a high-density screen).
  void drawableSize(int& width, int& height) const;
  // Window coordinates, which mouse and touch events use, to drawable pixels.
  void toDrawable(float& x, float& y) const;
  void swap();
  // The display the window is on (its orientation turns the accelerometer's axes).
  int display() const;
  // Whether swapping waits for the display; false where the driver cannot.
  bool synced() const { return synced_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool synced_ = false;
};
