// The scene reader and compiler on arbitrary content. The input is split at each line "%%" into
// a scene file and up to three prefabs (prefabs/p1.json…p3.json) of a fresh content folder, and
// the scene is compiled with every script type of the game: a blueprint or faults, never a
// crash, a hang or an exception.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzFolder.hpp"
#include "app/Registration.hpp"
#include "engine/registry/Registry.hpp"
#include "engine/scene/SceneFile.hpp"

namespace {
constexpr std::string_view kSplit = "\n%%\n";
constexpr int kMaxPrefabs = 3;

const Registry& gameRegistry() {
  static Registry registry;
  static const bool registered = (registerGameScripts(registry), true);
  (void)registered;
  return registry;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolder folder;
  const std::filesystem::path& content = folder.fresh();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int part = 0; part <= kMaxPrefabs; ++part) {
    size_t cut = part < kMaxPrefabs ? rest.find(kSplit) : std::string_view::npos;
    std::string_view text = rest.substr(0, cut);
    folder.write(
        part == 0 ? std::string("scenes/scene.json") : "prefabs/p" + std::to_string(part) + ".json",
        text);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + kSplit.size());
  }
  compileSceneFile(content, "scenes/scene.json", gameRegistry());
  return 0;
}
