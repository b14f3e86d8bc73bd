#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A content folder in a temp directory, removed with the fixture; files are written into it
// by their path inside the folder.
class TempContent {
 public:
  TempContent()
      : dir_(std::filesystem::temp_directory_path() /
             ("ft-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
    std::filesystem::create_directories(dir_ / "prefabs");
  }
  ~TempContent() { std::filesystem::remove_all(dir_); }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void write(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories((dir_ / file).parent_path());
    std::ofstream(dir_ / file) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
};
