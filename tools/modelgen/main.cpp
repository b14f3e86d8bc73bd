// Writes every model of the game as `<name>.glb` into the folder given on the command line.
// A file whose bytes would not change is left alone, so the build does not redo what depends
// on it; a new file goes in under a temporary name first, so a reader never sees half of it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Catalogue.hpp"
#include "GlbWriter.hpp"

namespace {

bool sameBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  return old == bytes;
}

bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modelgen <output folder>\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "modelgen: %s: cannot create the folder: %s\n", folder.string().c_str(),
                 error.message().c_str());
    return 1;
  }
  int written = 0;
  std::vector<DraftModel> models = allModels();
  for (const DraftModel& model : models) {
    std::filesystem::path file = folder / (model.name() + ".glb");
    std::vector<std::uint8_t> bytes = encodeGlb(model);
    if (sameBytes(file, bytes)) continue;
    if (!write(file, bytes)) {
      std::fprintf(stderr, "modelgen: %s: cannot be written\n", file.string().c_str());
      return 1;
    }
    ++written;
  }
  std::printf("modelgen: %zu models in %s, %d rewritten\n", models.size(), folder.string().c_str(),
              written);
  return 0;
}
