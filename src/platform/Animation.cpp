/*
 * Implements light handles over animation state that data() looks up on each call. When data()
 * gives null, writes do nothing and reads return false, null or a default value, so callers need
 * no check of their own. The ClipPlayer methods go through find(), which treats a missing clip the
 * same way.
 */
#include "platform/Animation.hpp"

void Animator::setBool(std::string_view parameter, bool value) const {
  if (auto* d = data()) d->bools.insert_or_assign(std::string(parameter), value);
}

bool Animator::getBool(std::string_view parameter) const {
  auto* d = data();
  if (d == nullptr) return false;
  auto it = d->bools.find(parameter);
  return it != d->bools.end() && it->second;
}

void Animator::setController(const AnimatorController& controller) const {
  if (auto* d = data()) d->controller = controller;
}

AnimatorController Animator::controller() const {
  auto* d = data();
  return d ? d->controller : AnimatorController{};
}

Clip* ClipPlayer::find(std::string_view clip) const {
  auto* d = data();
  if (d == nullptr) return nullptr;
  auto it = d->clips.find(clip);
  return it == d->clips.end() ? nullptr : &it->second;
}

bool ClipPlayer::hasClip(std::string_view clip) const {
  return find(clip) != nullptr;
}

void ClipPlayer::play(std::string_view clip) const {
  Clip* c = find(clip);
  if (c == nullptr) return;
  // A non-null clip proves that data() is non-null, so it is used unchecked. An unknown name has
  // already returned, leaving the current clip playing.
  for (auto& [name, other] : data()->clips) {
    if (&other != c) other.state.playing = false;
  }
  // A clip that is already playing keeps its place: called at 0.4, it stays at 0.4. A stopped one
  // restarts from 0.
  if (!c->state.playing) {
    c->state.playing = true;
    c->state.normalizedTime = 0.0f;
  }
}

void ClipPlayer::setSpeed(std::string_view clip, float speed) const {
  if (auto* c = find(clip)) c->state.speed = speed;
}

void ClipPlayer::setNormalizedTime(std::string_view clip, float t) const {
  if (auto* c = find(clip)) c->state.normalizedTime = clamp01(t);
}

ClipState ClipPlayer::state(std::string_view clip) const {
  auto* c = find(clip);
  return c ? c->state : ClipState{};
}
