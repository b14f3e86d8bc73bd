#pragma once

// When to try again after failed saves: each failure in a row doubles the number of frame ends
// skipped before the next attempt, up to a cap, so a full disk costs almost nothing per frame
// while a short hiccup is retried at once.
class RetrySchedule {
 public:
  // Frame ends skipped after the longest run of failures: about four seconds at 60 frames.
  static constexpr int kMaxSkipped = 255;

  // Called once per frame end; true when this one should try.
  bool due() {
    if (skipLeft_ == 0) return true;
    --skipLeft_;
    return false;
  }
  void failed() {
    ++failures_;
    // 0, 1, 3, 7, ... 255: the first retry comes at the next frame end, and the cap is
    // reached at the ninth failure in a row.
    skipLeft_ = failures_ > 8 ? kMaxSkipped : (1 << (failures_ - 1)) - 1;
  }
  void succeeded() { failures_ = skipLeft_ = 0; }
  // Failed attempts since the last success.
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
  int skipLeft_ = 0;
};
