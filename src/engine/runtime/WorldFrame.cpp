#include <algorithm>

#include "engine/runtime/SceneLoader.hpp"
#include "engine/runtime/ScriptAccess.hpp"
#include "engine/runtime/World.hpp"

// The frame, top to bottom. Every loop walks a snapshot of the scripts as the phase began:
// objects created during a phase join the next frame; objects destroyed during a frame stay
// readable until its last phase.
void World::step() {
  // 1. A requested scene switch, or the next slice of an asynchronous load.
  services_.loader.beginFrame(*this);

  // 2. Input: the window's events or the scripted ones of this frame.
  if (inputSource_ != nullptr) inputSource_->sample(*this);

  // 3. Time, with the time scale as last written.
  clock_.advance();

  // 4. OnBegin, once, before a script's first frame. The list holds only scripts that have
  // not begun, so a frame does not walk every script twice.
  refreshDispatch();
  {
    const auto& list = dispatch_;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
      GameScript* s = list[i];
      if (ScriptAccess::runnable(*s) && !ScriptAccess::begun(*s)) {
        ScriptAccess::markBegun(*s);
        s->OnBegin();
      }
    }
    if (!dispatchDirty_)
      std::erase_if(dispatch_, [](GameScript* s) { return ScriptAccess::begun(*s); });
  }

  // 5. Physics on scaled time, then its events (and scripted ones) in the order produced.
  services_.physics.step(*this, clock_.deltaTime());
  {
    std::vector<PhysicsEvent> events;
    events.swap(physicsEvents_);
    for (const PhysicsEvent& e : events)
      deliver(e);
  }

  // 6. OnFrame. A script that has not begun (switched on this frame) waits for the next.
  // Lists are rebuilt only between phases, so each phase walks the scripts as it began.
  refreshDispatch();
  {
    const auto& list = frameDispatch_;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
      GameScript* s = list[i];
      if (ScriptAccess::runnable(*s) && ScriptAccess::begun(*s)) s->OnFrame();
    }
  }

  // 7. Due timed calls, then routines whose wait has ended; then clip players advance on
  // scaled time and pose their objects, so what the game wrote this frame (a slider scrubbing
  // a clip) shows in this frame and OnAfterFrame sees the posed objects. Guide arrows follow
  // last, over carriers in their place for the frame.
  scheduler_.runDueCalls(clock_.now());
  scheduler_.runDueRoutines(clock_.now(), clock_.frameCount());
  clipAnimator_.step(*this, clock_.deltaTime());
  guideArrows_.step(*this);

  // 8. OnAfterFrame.
  refreshDispatch();
  {
    const auto& list = afterDispatch_;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
      GameScript* s = list[i];
      if (ScriptAccess::runnable(*s) && ScriptAccess::begun(*s)) s->OnAfterFrame();
    }
  }

  // 9. Deferred destroys.
  runDestroys();

  // Saved preferences written this frame reach the disk before the next one starts.
  if (services_.endOfFrame) services_.endOfFrame();

  // 10. Rendering, windowed only, follows once this returns (WindowedGame::frame); it reads
  // the world and changes nothing.
}

void World::runDestroys() {
  if (destroyQueue_.empty()) return;
  std::vector<uint32_t> queue;
  queue.swap(destroyQueue_);
  for (uint32_t i : queue) {
    // Already gone with a destroyed ancestor.
    if (!records_[i].alive) continue;
    detachFromParent(i);
    freeSubtree(i);
  }
  compactOrder();
}

void World::compactOrder() {
  std::erase_if(order_, [&](uint32_t i) { return !records_[i].alive; });
  dispatchDirty_ = true;
}
