/*
 * Translates between keys and their names by scanning one table, so both directions agree.
 */
#include "engine/input/FrameInput.hpp"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<Key, std::string_view>, 14> kKeys{{
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Space, "Space"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::P, "P"},
}};
// Relies on P being the last key: its value 13 plus 1 matches the 14 entries.
static_assert(kKeys.size() == static_cast<size_t>(Key::P) + 1, "every key has a name");
}  // namespace

// The match is exact and case-sensitive: "w" or "Esc" gives nothing.
std::optional<Key> keyFromName(std::string_view name) {
  for (const auto& [k, n] : kKeys)
    if (n == name) return k;
  return std::nullopt;
}

std::string_view keyName(Key key) {
  for (const auto& [k, n] : kKeys)
    if (k == key) return n;
  return "?";
}
