// The sound components as a level maker writes them: what loads, and the faults of the rest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/registry/Registry.hpp"
#include "engine/scene/SceneFile.hpp"
#include "support/TempContent.hpp"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A scene of one object with `components`, next to a gauge that has an Image and a post that
// has none.
std::vector<std::string> faultsOf(const std::string& components) {
  TempContent c;
  c.write("scenes.json", R"({"scenes": [{"name": "S", "file": "s.json"}]})");
  c.write("s.json", R"({"objects": [
    {"name": "Gauge", "components": {"Image": {}}},
    {"name": "Post"},
    {"name": "A", "components": )" +
                        components + "}]}");
  Registry registry;
  std::vector<std::string> faults = validateContent(c.dir(), registry);
  for (std::string& f : faults)
    f = f.substr(f.find("s.json"));
  return faults;
}

struct BadSound {
  const char* components;
  const char* where;
  const char* message;
};

const BadSound kBadSounds[] = {
    {R"({"Siren": {}})", "/objects/2/components/Siren", "for a Vehicle on the same object"},
    {R"({"SoundSource": {"sound": "water"}})", "/objects/2/components/SoundSource/sound",
     "while a ParticleEmitter of the same object emits"},
    {R"({"SoundSource": {"sound": "fire", "sizeFrom": "Post"}})",
     "/objects/2/components/SoundSource/sizeFrom", "'Post' has no Image"},
    {R"({"SoundSource": {"sound": "fire", "size": 1.5}})", "/objects/2/components/SoundSource/size",
     "'size' takes 0 to 1, not 1.5"},
    {R"({"SoundCue": {"cue": "tada"}})", "/objects/2/components/SoundCue/cue",
     "'cue' takes one of coin, success, failure, crash, click, not 'tada'"},
    {R"({"SoundCue": {"when": "later"}})", "/objects/2/components/SoundCue/when",
     "'when' is shown or hidden, not 'later'"},
};

TEST(SoundKinds, EachMistakeIsAFaultAtItsPlace) {
  for (const BadSound& b : kBadSounds)
    EXPECT_THAT(
        faultsOf(b.components),
        Contains(AllOf(StartsWith(std::string("s.json: ") + b.where), HasSubstr(b.message))))
        << b.components << ": " << ::testing::PrintToString(faultsOf(b.components));
}

// A Siren on a whole truck loads with the shipped truck prefab (the content tests).
TEST(SoundKinds, TheDocumentedFormsLoad) {
  for (const char* good : {
           R"({"ParticleEmitter": {}, "SoundSource": {"sound": "water"}})",
           R"({"SoundSource": {"sound": "fire", "sizeFrom": "Gauge"}})",
           R"({"SoundCue": {"cue": "success"}})",
           R"({"SoundCue": {"cue": "coin", "when": "hidden", "gain": 0.7}})",
       })
    EXPECT_THAT(faultsOf(good), ::testing::IsEmpty()) << good;
}

}  // namespace
