#include "core/GameManager.hpp"

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
  // Never deleted: it lives as long as the process, across every scene.
  if (instance == nullptr) instance = new GameManager();
  return *instance;
}
