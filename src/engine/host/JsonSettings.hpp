#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Log.hpp"
#include "platform/Settings.hpp"

// content/settings.json, read once. A missing file is no settings at all: every lookup then
// logs that its key is absent.
class JsonSettings final : public Settings {
 public:
  // No settings at all.
  JsonSettings();
  JsonSettings(nlohmann::json values, std::string shownName, Log* log);

  // Faults (unreadable JSON, not an object) go to `faults`, each naming the file.
  static JsonSettings load(const std::filesystem::path& file, Log& log,
                           std::vector<std::string>& faults);

  std::string text(std::string_view path) const override;
  const nlohmann::json& values() const { return *values_; }

 private:
  // Shared by copies: the values never change once read.
  std::shared_ptr<const nlohmann::json> values_;
  std::string shownName_ = "settings.json";
  Log* log_ = nullptr;
};
