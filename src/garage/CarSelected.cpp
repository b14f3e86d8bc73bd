#include "garage/CarSelected.hpp"

#include <algorithm>
#include <string>

#include "core/PrefsKeys.hpp"

namespace {
// Positions 0..10 hold the showroom's eleven vehicles; later entries are not ours to touch.
constexpr int kVehicles = 11;
}  // namespace

void CarSelected::OnLoad() {
  int v = prefs().read(PrefsKeys::PlayerInfo);
  // A saved choice outside the showroom (a damaged store) would leave every prepared vehicle
  // in the level at once: the first vehicle, a new game's, stands in for it.
  if (v < 0 || v >= kVehicles) {
    log("garage: CarSelected on '" + object().name() + "': saved PlayerInfo " + std::to_string(v) +
        " is outside 0.." + std::to_string(kVehicles - 1) + "; placing vehicle 0");
    v = 0;
  }
  int n = std::min(static_cast<int>(Players.size()), kVehicles);
  if (v >= n) {
    log("garage: CarSelected on '" + object().name() + "' has no vehicle " + std::to_string(v) +
        " (it has " + std::to_string(Players.size()) + ")");
    return;
  }
  for (int p = 0; p < n; ++p)
    Players[p].setActive(p == v);
}

void CarSelected::describe(TypeBuilder<CarSelected>& t) {
  t.field("Players", &CarSelected::Players, FieldRule::mustSet());
}
