/*
 * Reads one clip's JSON into a Clip: playback settings first, then the list of keys, then a check
 * across all the keys. Problems go to the caller's callback as sentences, and a local flag
 * remembers that one occurred. Reading mostly continues after a fault, so one pass can report
 * several mistakes. The clip is returned only when the flag is still set at the end; otherwise the
 * result is empty.
 */
#include <fmt/format.h>

#include "engine/scene/SceneCompiler.hpp"

std::optional<Clip> compileClip(const JsonValue& v,
                                const std::function<void(const std::string&)>& bad) {
  if (!v.isObject()) {
    bad(fmt::format("takes {{\"keys\": [...], \"speed\", \"normalizedTime\", \"playing\"}}, not {}",
                    describeJson(v)));
    return std::nullopt;
  }
  Clip clip;
  bool ok = true;
  // An absent property leaves the default already in the clip, while one of the wrong type fails
  // the clip.
  auto number = [&](const char* prop, float& out) {
    const JsonValue* n = v.find(prop);
    if (n == nullptr) return;
    if (n->isNumber()) {
      out = n->asFloat();
    } else {
      bad(fmt::format("'{}' takes a number, not {}", prop, describeJson(*n)));
      ok = false;
    }
  };
  for (const auto& [prop, unused] : v.members()) {
    if (prop != "keys" && prop != "speed" && prop != "normalizedTime" && prop != "playing") {
      bad(fmt::format("unknown property '{}'", prop));
      ok = false;
    }
  }
  number("speed", clip.state.speed);
  number("normalizedTime", clip.state.normalizedTime);
  clip.state.normalizedTime = clamp01(clip.state.normalizedTime);
  if (const JsonValue* playing = v.find("playing")) {
    if (playing->isBool()) {
      clip.state.playing = playing->asBool();
    } else {
      bad(fmt::format("'playing' takes true or false, not {}", describeJson(*playing)));
      ok = false;
    }
  }
  const JsonValue* found = v.find("keys");
  // Keys are optional: a clip holding nothing but playback settings is still a clip.
  if (found == nullptr) return ok ? std::optional<Clip>(std::move(clip)) : std::nullopt;
  const JsonValue& keys = *found;
  if (!keys.isArray()) {
    bad(fmt::format("'keys' takes a list of keys, not {}", describeJson(keys)));
    return std::nullopt;
  }
  size_t withPosition = 0;
  size_t withRotation = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const JsonValue& key = keys[k];
    ClipKey ck;
    const JsonValue* time = key.find("time");
    if (time == nullptr || !time->isNumber()) {
      bad(fmt::format("key {} needs a \"time\" in seconds", k));
      ok = false;
      // The key is not appended, so the next one is compared with the last key that had a time.
      continue;
    }
    ck.time = time->asFloat();
    float previous = clip.keys.empty() ? 0.0f : clip.keys.back().time;
    // The negated comparison refuses NaN too. Times 0, 0.5, 0.5 pass, while 0.2 after 0.5 is a
    // fault; a first key is compared with 0.
    if (!(ck.time >= previous)) {
      bad(fmt::format("key {}: times start at 0 or later and never go back ({} after {})", k,
                      ck.time, previous));
      ok = false;
    }
    for (const auto& [prop, unused] : key.members()) {
      if (prop != "time" && prop != "position" && prop != "rotation") {
        bad(fmt::format("key {}: unknown property '{}'", k, prop));
        ok = false;
      }
    }
    if (const JsonValue* position = key.find("position")) {
      if (readVec3(*position, ck.position)) {
        ++withPosition;
      } else {
        bad(fmt::format("key {}: 'position' takes [x, y, z]", k));
        ok = false;
      }
    }
    if (const JsonValue* rotation = key.find("rotation")) {
      Vec3 degrees;
      if (readVec3(*rotation, degrees)) {
        ck.rotation = fromEulerDegrees(degrees);
        ++withRotation;
      } else {
        bad(fmt::format("key {}: 'rotation' takes Euler degrees [x, y, z]", k));
        ok = false;
      }
    }
    clip.keys.push_back(ck);
  }
  for (auto [count, channel] :
       {std::pair{withPosition, "position"}, std::pair{withRotation, "rotation"}}) {
    // With 3 keys, a count of 0 or 3 passes and 2 is a fault, so a channel never has gaps to fill.
    if (count != 0 && count != clip.keys.size()) {
      bad(fmt::format("'{}' is given by {} of {} keys; give it in every key or in none", channel,
                      count, clip.keys.size()));
      ok = false;
    }
  }
  clip.movesPosition = withPosition != 0;
  clip.movesRotation = withRotation != 0;
  return ok ? std::optional<Clip>(std::move(clip)) : std::nullopt;
}
