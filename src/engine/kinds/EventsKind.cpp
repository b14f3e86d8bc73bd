/*
 * Defines the Events kind: four lists of bound actions, two text filters and a run limit. The
 * lists have no setter and are filled through each property's `bindings` function. The run
 * counters get no property, so they stay runtime state.
 */
#include "engine/kinds/ComponentKind.hpp"
#include "engine/kinds/EventsData.hpp"
#include "engine/kinds/KindList.hpp"

const ComponentKind& EventsKind() {
  // A maxRuns of 0 means no limit; with 2, the third takeRun for the same event returns false.
  static const ComponentKind kind = KindBuilder<EventsData>("Events", KindSystem::Runtime)
                                        .bindings("onActivate", &EventsData::onActivate)
                                        .bindings("onEnter", &EventsData::onEnter)
                                        .text("enterTag", &EventsData::enterTag)
                                        .bindings("onParticleHit", &EventsData::onParticleHit)
                                        .text("particleFrom", &EventsData::particleFrom)
                                        .integer("maxRuns", &EventsData::maxRuns,
                                                 {Range::Low::AtLeast, 0.0f, std::nullopt, false})
                                        .bindings("onSpent", &EventsData::onSpent)
                                        .build();
  return kind;
}
