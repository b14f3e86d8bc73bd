#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kinds/ObjectComponents.hpp"

// The scene events an object answers with bound actions, as a button answers a click.
enum class SceneEvent : uint8_t { Activate, Enter, ParticleHit };

// Runs of each event's actions so far, and whether the spent actions ran. A copied object
// starts from none.
struct EventRuns {
  std::array<int, 3> counts{};
  bool spent = false;

  EventRuns() = default;
  EventRuns(const EventRuns&) {}
  EventRuns& operator=(const EventRuns&) {
    counts = {};
    spent = false;
    return *this;
  }
};

struct EventsData {
  static constexpr std::string_view kComponentName = "Events";
  // Run when the object becomes active in the hierarchy.
  std::vector<ClickBinding> onActivate;
  // Run when another object enters the object's trigger volume.
  std::vector<ClickBinding> onEnter;
  std::string enterTag;  // empty: whatever enters
  // Run when particles hit the object's collider.
  std::vector<ClickBinding> onParticleHit;
  std::string particleFrom;  // the particle holder's name; empty: any
  int maxRuns = 0;           // per event and object; 0: no limit
  // Run once, right after an event's actions ran for the maxRuns-th time: a fire that takes
  // so many hits goes out, a gate counts so many trucks through.
  std::vector<ClickBinding> onSpent;
  EventRuns runs;

  const std::vector<ClickBinding>& actions(SceneEvent e) const {
    switch (e) {
      case SceneEvent::Activate:
        return onActivate;
      case SceneEvent::Enter:
        return onEnter;
      case SceneEvent::ParticleHit:
        break;
    }
    return onParticleHit;
  }
  // Counts a run of the event's actions; false once maxRuns of them ran.
  bool takeRun(SceneEvent e) {
    int& n = runs.counts[static_cast<size_t>(e)];
    if (maxRuns > 0 && n >= maxRuns) return false;
    ++n;
    return true;
  }
  // True once, after the event's last allowed run.
  bool takeSpent(SceneEvent e) {
    if (maxRuns == 0 || runs.spent || runs.counts[static_cast<size_t>(e)] < maxRuns) return false;
    runs.spent = true;
    return true;
  }
};
