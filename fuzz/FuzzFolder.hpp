#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A private scratch folder for one fuzzing process, emptied before every input so that no
// input sees what an earlier one left (a moved-aside database, a prefab of another run).
class FuzzFolder {
 public:
  FuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ft-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: cannot make a scratch folder");
      std::abort();
    }
    root_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  // The folder, emptied.
  const std::filesystem::path& fresh() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_, ec))
      std::filesystem::remove_all(entry.path(), ec);
    return root_;
  }

  // Writes `bytes` as the file `relative` under the folder, making its folders.
  void write(const std::filesystem::path& relative, std::string_view bytes) const {
    std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path root_;
};
