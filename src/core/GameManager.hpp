#pragma once

#include <cstdint>

#include "platform/SceneObject.hpp"

// Run-wide state, created on first request and kept until the process ends.
class GameManager {
 public:
  static GameManager& Instance();

  int32_t selected_gun = 0;
  int32_t Total_Bullets = 10;
  bool car_park = false;
  SceneObject car;
  int32_t selected_Car = 1;
  int32_t selected_Level = 0;
  int32_t selected_Controll = 0;
  int32_t sound_Num = 1;
  int32_t AdsCount = 0;
  int32_t AdLimit = 0;
  int32_t VideoAds_Count = 0;

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

 private:
  GameManager() = default;

  static GameManager* instance;
};
