#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

// A fixed ring from one producer thread to one consumer thread, without locks or allocation:
// the game thread pushes, the audio callback pops. Each side owns one index; the acquire and
// release pair makes an item's bytes visible before the index that publishes it. Indices run
// freely and wrap at the size_t limit; N is a power of two so that wrap keeps the order.
template <typename T, size_t N>
class SpscQueue {
  static_assert(N > 0 && (N & (N - 1)) == 0, "the capacity must be a power of two");

 public:
  static constexpr size_t kCapacity = N;

  // Producer only. False when full: the item is dropped.
  bool push(const T& item) {
    size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == N) return false;
    items_[head % N] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer only.
  std::optional<T> pop() {
    size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return std::nullopt;
    T item = items_[tail % N];
    tail_.store(tail + 1, std::memory_order_release);
    return item;
  }

 private:
  std::array<T, N> items_{};
  // Apart, so the two threads do not fight over one cache line.
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};
