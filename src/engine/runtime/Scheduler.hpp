#pragma once

// Timed calls and routine wake-ups on scaled time.
//
// Both are kept in time order, first-in first-out at equal times. Each run of due entries
// stops at the sequence number it started with, so work queued while running waits for the
// next frame. A routine belongs to a script; ending its routines (object deactivated or
// destroyed) destroys the coroutine frames without resuming them — deferred to after the
// current resume when a routine ends its own owner.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/GameScript.hpp"
#include "platform/Routine.hpp"
#include "platform/ScriptType.hpp"

class Scheduler {
 public:
  // Whether the owner object of an entry still exists.
  using AliveFn = std::function<bool(ObjectId)>;

  explicit Scheduler(AliveFn alive) : alive_(std::move(alive)) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void addCall(double due, GameScript& script, const OpInfo& op);
  // Runs the first step at once, then schedules by the routine's wait.
  void startRoutine(Routine::Handle h, GameScript& script, double now, long frame);

  void runDueCalls(double now);
  void runDueRoutines(double now, long frame);

  void endRoutinesOf(const GameScript& script);
  // Forgets everything (the world is going away).
  void clear();

  std::size_t pendingCalls() const { return calls_.size(); }
  std::size_t liveRoutines() const;

 private:
  struct Call {
    double due;
    uint64_t seq;
    GameScript* script;
    ObjectId owner;
    const OpInfo* op;
  };
  struct RoutineRecord {
    Routine::Handle handle;
    GameScript* owner = nullptr;
    ObjectId ownerId;
    uint32_t generation = 0;
    bool running = false;
    bool cancelled = false;
  };
  struct Wake {
    double due;
    uint64_t seq;
    long frame;  // the frame it was queued in; it never runs in that frame
    uint32_t slot;
    uint32_t generation;
  };
  template <class T>
  struct Later {
    bool operator()(const T& a, const T& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };

  void resume(uint32_t slot, double now, long frame);
  void release(uint32_t slot);
  bool current(uint32_t slot, uint32_t generation) const;

  AliveFn alive_;
  uint64_t seq_ = 0;
  std::priority_queue<Call, std::vector<Call>, Later<Call>> calls_;
  std::priority_queue<Wake, std::vector<Wake>, Later<Wake>> timed_;
  std::vector<Wake> frameWaiters_;
  std::vector<RoutineRecord> routines_;
  std::vector<uint32_t> freeSlots_;
};
