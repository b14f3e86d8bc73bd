/*
 * Runs delayed script calls and resumes coroutines when their waits are over. Each routine lives
 * in a reusable slot, and its queued wakes name that slot together with a generation, so a wake
 * left over from an ended routine is recognised and dropped. One sequence counter numbers both
 * calls and wakes; it orders entries due at the same time and marks which were queued during the
 * current run.
 */
#include "engine/runtime/Scheduler.hpp"

#include <utility>

Scheduler::~Scheduler() {
  clear();
}

void Scheduler::addCall(double due, GameScript& script, const OpInfo& op) {
  calls_.push({due, seq_++, &script, script.object().id(), &op});
}

void Scheduler::startRoutine(Routine::Handle h, GameScript& script, double now, long frame) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  RoutineRecord& r = routines_[slot];
  r.handle = h;
  r.owner = &script;
  r.ownerId = script.object().id();
  // Raised here and again in release: a wake queued at generation 5 no longer matches once the
  // slot is released (6) or reused (7).
  r.generation++;
  r.running = false;
  r.cancelled = false;
  // Must come last: the first step may start other routines and grow the vector, which leaves `r`
  // dangling.
  resume(slot, now, frame);
}

void Scheduler::resume(uint32_t slot, double now, long frame) {
  routines_[slot].running = true;
  // Cleared so that a wait kind left from the previous suspension is not read again.
  routines_[slot].handle.promise().wait = Routine::WaitKind::None;
  // The vector may grow while the routine runs (it can start routines), so index again after.
  routines_[slot].handle.resume();
  RoutineRecord& r = routines_[slot];
  r.running = false;
  // A routine whose script was ended during its own step is destroyed here, now that it is
  // suspended.
  if (r.cancelled || r.handle.done()) {
    release(slot);
    return;
  }
  auto& p = r.handle.promise();
  if (p.wait == Routine::WaitKind::Frame) {
    frameWaiters_.push_back({0.0, seq_++, frame, slot, r.generation});
  } else {
    // A negative wait counts as zero, which still means a later frame.
    double due = now + static_cast<double>(p.seconds > 0.0f ? p.seconds : 0.0f);
    timed_.push({due, seq_++, frame, slot, r.generation});
  }
}

void Scheduler::release(uint32_t slot) {
  RoutineRecord& r = routines_[slot];
  if (r.handle) r.handle.destroy();
  r.handle = {};
  r.owner = nullptr;
  r.generation++;
  r.cancelled = false;
  freeSlots_.push_back(slot);
}

bool Scheduler::current(uint32_t slot, uint32_t generation) const {
  const RoutineRecord& r = routines_[slot];
  return r.handle && r.generation == generation && !r.cancelled;
}

void Scheduler::runDueCalls(double now) {
  const uint64_t cutoff = seq_;
  std::vector<Call> later;
  while (!calls_.empty() && calls_.top().due <= now) {
    Call c = calls_.top();
    calls_.pop();
    // Entries queued by the calls of this run are set aside and pushed back after the loop; pushed
    // back at once, a zero-delay call would be popped again without end.
    if (c.seq >= cutoff) {
      later.push_back(c);
      continue;
    }
    // A call dies with its object; the script lives exactly as long as the object.
    if (alive_(c.owner)) c.op->call(*c.script, 0);
  }
  for (const Call& c : later)
    calls_.push(c);
}

void Scheduler::runDueRoutines(double now, long frame) {
  // Frame waits first: they were queued a whole frame ago or more.
  std::vector<Wake> waiting;
  waiting.swap(frameWaiters_);
  for (const Wake& w : waiting) {
    // Queued in this very frame, so it keeps waiting.
    if (w.frame >= frame) {
      frameWaiters_.push_back(w);
    } else if (current(w.slot, w.generation)) {
      resume(w.slot, now, frame);
    }
  }
  const uint64_t cutoff = seq_;
  std::vector<Wake> later;
  while (!timed_.empty() && timed_.top().due <= now) {
    Wake w = timed_.top();
    timed_.pop();
    // The frame test is needed besides the cutoff: a wait queued earlier in this frame, by a
    // routine just started or by a frame waiter resumed above, has a number below the cutoff.
    if (w.seq >= cutoff || w.frame >= frame) {
      later.push_back(w);
      continue;
    }
    if (current(w.slot, w.generation)) resume(w.slot, now, frame);
  }
  for (const Wake& w : later)
    timed_.push(w);
}

void Scheduler::endRoutinesOf(const GameScript& script) {
  for (uint32_t slot = 0; slot < routines_.size(); ++slot) {
    RoutineRecord& r = routines_[slot];
    if (!r.handle || r.owner != &script || r.cancelled) continue;
    // A coroutine may not be destroyed while it executes, so it is only marked and resume releases
    // it afterwards.
    if (r.running) {
      r.cancelled = true;
    } else {
      release(slot);
    }
  }
}

void Scheduler::clear() {
  for (RoutineRecord& r : routines_) {
    if (r.handle && !r.running) r.handle.destroy();
    r.handle = {};
  }
  routines_.clear();
  freeSlots_.clear();
  frameWaiters_.clear();
  calls_ = {};
  timed_ = {};
}

std::size_t Scheduler::liveRoutines() const {
  std::size_t n = 0;
  for (const RoutineRecord& r : routines_)
    if (r.handle && !r.cancelled) ++n;
  return n;
}
