#pragma once

// How many of the game's fixed steps a browser frame owes. The browser calls back at the
// display's rate (60, 90, 120 Hz, or slower when the phone struggles); the game steps a fixed
// time, so it keeps the real time that has passed and takes whole steps out of it. The time a
// frame can add is capped: a hidden tab gets no frames for minutes, and coming back it plays
// on instead of racing through what it missed.
class RealTimeSteps {
 public:
  // Real time one frame may add at most, in seconds.
  static constexpr double kMaxCatchUp = 0.25;
  // A gap this close to a whole number of steps is taken as that number: the display's
  // callbacks jitter around their period, and without it a 60 Hz display against 60 steps a
  // second would now and then take none and then two.
  static constexpr double kSnap = 0.001;

  explicit RealTimeSteps(double stepSeconds) : step_(stepSeconds) {}

  // The steps owed at `nowSeconds` (a clock that only goes forward). The first call owes one,
  // so the first frame is drawn at once.
  int stepsAt(double nowSeconds);

 private:
  double step_;
  double last_ = 0.0;
  bool started_ = false;
  double owed_ = 0.0;
};
