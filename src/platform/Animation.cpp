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

ClipState* ClipPlayer::find(std::string_view clip) const {
  auto* d = data();
  if (d == nullptr) return nullptr;
  auto it = d->clips.find(clip);
  return it == d->clips.end() ? nullptr : &it->second;
}

bool ClipPlayer::hasClip(std::string_view clip) const {
  return find(clip) != nullptr;
}

void ClipPlayer::play(std::string_view clip) const {
  if (auto* c = find(clip)) c->playing = true;
}

void ClipPlayer::setSpeed(std::string_view clip, float speed) const {
  if (auto* c = find(clip)) c->speed = speed;
}

void ClipPlayer::setNormalizedTime(std::string_view clip, float t) const {
  if (auto* c = find(clip)) c->normalizedTime = t;
}

ClipState ClipPlayer::state(std::string_view clip) const {
  auto* c = find(clip);
  return c ? *c : ClipState{};
}
