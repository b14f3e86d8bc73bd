#pragma once

#include <optional>
#include <string>
#include <string_view>

// The saved keys, each spelt once. Keys are case-sensitive.
struct PrefsKeys {
  static constexpr std::string_view opll = "opll";
  static constexpr std::string_view cashall = "cashall";
  static constexpr std::string_view Cash = "Cash";
  static constexpr std::string_view Gold = "Gold";
  static constexpr std::string_view unlockedLevels = "unlockedLevels";
  static constexpr std::string_view FirstTime = "FirstTime";
  static constexpr std::string_view LockLevels = "LockLevels";
  static constexpr std::string_view SelectedCar = "SelectedCar";
  static constexpr std::string_view PlayerInfo = "PlayerInfo";
  static constexpr std::string_view levelscore = "levelscore";
  static constexpr std::string_view car = "car";
  static constexpr std::string_view SelectedAnimal = "SelectedAnimal";
  static constexpr std::string_view locii = "locii";
  static constexpr std::string_view locii2 = "locii2";
  static constexpr std::string_view POLICY = "POLICY";
  // How the player last chose to steer: 1 the wheel, 2 tilt, 3 the buttons; 0 never chosen.
  static constexpr std::string_view SteeringMode = "SteeringMode";
  // Each steering mode's sensitivity slider, in thousandths plus one; 0 never saved.
  static constexpr std::string_view WheelSensitivity = "WheelSensitivity";
  static constexpr std::string_view TiltSensitivity = "TiltSensitivity";
  static constexpr std::string_view ButtonsSensitivity = "ButtonsSensitivity";
  // 1 when the player has turned the emergency lights' flashing off; 0 they flash.
  static constexpr std::string_view FlashingOff = "FlashingOff";
  // 1 once the parking hint has been shown.
  static constexpr std::string_view ParkingHintSeen = "ParkingHintSeen";

  // "Unlocked" followed by the item's index in decimal: item 12 is "Unlocked12".
  static std::string Unlocked(int index) { return "Unlocked" + std::to_string(index); }
  // "Bought" followed by the store item's number: that item was paid for in cash (value 1).
  static std::string Bought(int item) { return "Bought" + std::to_string(item); }
};

// Cash earned by progress: 200 for each completed level while "opll" is 1 to 10; nothing is
// written outside that range.
inline std::optional<int> cashForProgress(int opll) {
  if (opll < 1 || opll > 10) return std::nullopt;
  return 200 * opll;
}
