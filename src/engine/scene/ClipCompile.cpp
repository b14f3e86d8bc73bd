#include <fmt/format.h>

#include "engine/scene/SceneCompiler.hpp"

std::optional<Clip> compileClip(const Json& v, const std::function<void(const std::string&)>& bad) {
  if (!v.is_object()) {
    bad(fmt::format("takes {{\"keys\": [...], \"speed\", \"normalizedTime\", \"playing\"}}, not {}",
                    describeJson(v)));
    return std::nullopt;
  }
  Clip clip;
  bool ok = true;
  auto number = [&](const char* prop, float& out) {
    if (!v.contains(prop)) return;
    if (v[prop].is_number()) {
      out = v[prop].get<float>();
    } else {
      bad(fmt::format("'{}' takes a number, not {}", prop, describeJson(v[prop])));
      ok = false;
    }
  };
  for (const auto& [prop, unused] : v.items()) {
    if (prop != "keys" && prop != "speed" && prop != "normalizedTime" && prop != "playing") {
      bad(fmt::format("unknown property '{}'", prop));
      ok = false;
    }
  }
  number("speed", clip.state.speed);
  number("normalizedTime", clip.state.normalizedTime);
  clip.state.normalizedTime = clamp01(clip.state.normalizedTime);
  if (v.contains("playing")) {
    if (v["playing"].is_boolean()) {
      clip.state.playing = v["playing"].get<bool>();
    } else {
      bad(fmt::format("'playing' takes true or false, not {}", describeJson(v["playing"])));
      ok = false;
    }
  }
  if (!v.contains("keys")) return ok ? std::optional<Clip>(std::move(clip)) : std::nullopt;
  const Json& keys = v["keys"];
  if (!keys.is_array()) {
    bad(fmt::format("'keys' takes a list of keys, not {}", describeJson(keys)));
    return std::nullopt;
  }
  size_t withPosition = 0;
  size_t withRotation = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const Json& key = keys[k];
    ClipKey ck;
    if (!key.is_object() || !key.contains("time") || !key["time"].is_number()) {
      bad(fmt::format("key {} needs a \"time\" in seconds", k));
      ok = false;
      continue;
    }
    ck.time = key["time"].get<float>();
    float previous = clip.keys.empty() ? 0.0f : clip.keys.back().time;
    if (!(ck.time >= previous)) {
      bad(fmt::format("key {}: times start at 0 or later and never go back ({} after {})", k,
                      ck.time, previous));
      ok = false;
    }
    for (const auto& [prop, unused] : key.items()) {
      if (prop != "time" && prop != "position" && prop != "rotation") {
        bad(fmt::format("key {}: unknown property '{}'", k, prop));
        ok = false;
      }
    }
    if (key.contains("position")) {
      if (readVec3(key["position"], ck.position)) {
        ++withPosition;
      } else {
        bad(fmt::format("key {}: 'position' takes [x, y, z]", k));
        ok = false;
      }
    }
    if (key.contains("rotation")) {
      Vec3 degrees;
      if (readVec3(key["rotation"], degrees)) {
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
