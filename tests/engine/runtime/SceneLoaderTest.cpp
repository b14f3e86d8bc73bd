/*
 * Tests how a scene loader swaps scenes in a headless world: by name, by build index, and
 * asynchronously through a handle that reports progress and can hold the switch back. Each test
 * first loads index 0 and steps one frame, so that 'Menu' is the scene later requests replace or
 * leave in place. Requests are carried out inside world steps, so a test makes a request, calls
 * steps() and then looks at the loader, the world's objects, the log or the probe journal.
 */
#include "WorldFixture.hpp"

using ::testing::ElementsAre;

// Loads a scene by name and writes a key after the request, as exit buttons do.
class Leaver : public GameScript {
 public:
  std::string to;
  void Go() {
    scenes().load(to);
    // Reached because load() returns with the old scene, and this script in it, still alive.
    prefs().write("after", 1);
  }
  static void describe(TypeBuilder<Leaver>& t) { t.field("to", &Leaver::to).op("Go", &Leaver::Go); }
};

class SceneLoaderTest : public WorldTest {
 protected:
  // The base is built before leaverType_ exists, so buildList may only store the pointer it gets.
  // The body fills leaverType_ before a test can load 'Menu', whose blueprint points at it.
  SceneLoaderTest() : WorldTest({.physics = false, .buildList = buildList(this)}) {
    leaverType_ = describeScript<Leaver>("Leaver");
  }

  // Called before the fixture is built; the scenes are made only when loaded.
  static std::vector<SceneEntry> buildList(SceneLoaderTest* self) {
    std::vector<SceneEntry> entries;
    entries.push_back({"Menu", [self] { return self->menu(); }});
    entries.push_back({"Level01", [self] { return self->level(1000); }});
    entries.push_back({"Broken", [] {
                         // Carries a fault and no blueprint, as a scene that did not compile.
                         BlueprintResult r;
                         r.faults = {"content/broken.json: /objects/0: no such script 'Nope'"};
                         return r;
                       }});
    return entries;
  }

  BlueprintResult menu() {
    Blueprint bp;
    int root = addNode(bp, "Menu");
    addProbeNode(bp, root, probeType_, "menu");
    ScriptBlueprint s;
    s.type = &leaverType_;
    s.fields.push_back({leaverType_.field("to"), BlueprintValue(std::string("Level01"))});
    // Index 0 is the 'Menu' root, the first node added.
    bp.objects[0].scripts.push_back(s);
    // A second top-level object; being persistent, it is the one object that outlives the switch
    // to another scene.
    int ads = addNode(bp, "Ads");
    bp.objects[static_cast<size_t>(ads)].persistent = true;
    return {std::move(bp), {}};
  }

  // `objects` counts the root as well: the loop starts at 1, so level(1000) gives 'Level' and its
  // 999 children, Item1 to Item999.
  BlueprintResult level(int objects) {
    Blueprint bp;
    int root = addNode(bp, "Level");
    addProbeNode(bp, root, probeType_, "level");
    for (int i = 1; i < objects; ++i)
      addNode(bp, "Item" + std::to_string(i), root);
    return {std::move(bp), {}};
  }

  ScriptType leaverType_;
  SceneLoader* loader_ = &kit_.loader;
};

TEST_F(SceneLoaderTest, LoadByNameTakesEffectNextFrameAndTheCallerCarriesOn) {
  loader_->loadIndex(0);
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Menu");
  EXPECT_EQ(loader_->currentBuildIndex(), 0);
  SceneObject menu = world_.findPath("Menu");
  SceneObject ads = world_.findPath("Ads");
  // Drops what the menu's probe noted so far, so that the events read at the end start with the
  // frame of the switch.
  take();
  EXPECT_TRUE(world_.call(menu, "Leaver.Go", 0));
  EXPECT_EQ(prefs_->read("after"), 1);
  EXPECT_EQ(loader_->currentName(), "Menu") << "still the old scene in this frame";
  EXPECT_TRUE(menu.alive());
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Level01");
  EXPECT_EQ(loader_->currentBuildIndex(), 1);
  EXPECT_FALSE(menu.alive());
  EXPECT_TRUE(ads.alive()) << "persistent objects survive";
  auto events = take();
  ASSERT_GE(events.size(), 2u);
  // First in the journal, so the menu's probe noted nothing in this frame before the new scene was
  // loaded.
  EXPECT_EQ(events[0], "level:load");
  EXPECT_EQ(events[1], "level:begin");
}

TEST_F(SceneLoaderTest, UnknownOrFaultySceneLeavesTheCurrentOne) {
  loader_->loadIndex(0);
  steps(1);
  log_.clear();
  loader_->load("Nowhere");
  // Already logged with no step in between: an unknown name is refused within load() itself.
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(log_.lines()[0],
            "scene: no scene named 'Nowhere' in the build list; staying in 'Menu'");
  loader_->load("Broken");
  steps(1);
  EXPECT_EQ(loader_->currentName(), "Menu");
  EXPECT_TRUE(world_.findPath("Menu").alive());
  // Skips the 'Nowhere' line. The scene's own fault comes first, then the loader's refusal with
  // the number of faults.
  EXPECT_THAT(std::vector<std::string>(log_.lines().begin() + 1, log_.lines().end()),
              ElementsAre("content/broken.json: /objects/0: no such script 'Nope'",
                          "scene: refused to load 'Broken' (1 fault); staying in 'Menu'"));
}

TEST_F(SceneLoaderTest, BuildIndexOutsideTheListLeavesTheCurrentScene) {
  loader_->loadIndex(0);
  steps(1);
  // The list holds three scenes: 3 is one past the last.
  for (int index : {3, -1}) {
    std::string line = "scene: no scene at build index " + std::to_string(index) +
                       " (the build list has 3); staying in 'Menu'";
    log_.clear();
    loader_->loadIndex(index);
    EXPECT_THAT(log_.lines(), ElementsAre(line)) << "loadIndex";
    log_.clear();
    LoadHandle h = loader_->loadAsync(index);
    // A refused load hands back a finished handle, so a caller that waits on isDone() does not
    // wait forever.
    EXPECT_TRUE(h.isDone());
    EXPECT_THAT(log_.lines(), ElementsAre(line)) << "loadAsync";
    // A step shows that the refused request left nothing queued.
    steps(1);
    EXPECT_EQ(loader_->currentName(), "Menu") << index;
  }
}

TEST_F(SceneLoaderTest, AsyncLoadBuildsInSlicesWithRealProgress) {
  loader_->loadIndex(0);
  steps(1);
  LoadHandle h = loader_->loadAsync(1);
  // Without this the load would stop at 0.9 and the loop below would end only at its cap of 20
  // frames.
  h.setAllowSceneActivation(true);
  EXPECT_EQ(h.progress(), 0.0f);
  std::vector<float> seen;
  while (!h.isDone()) {
    steps(1);
    seen.push_back(h.progress());
    ASSERT_LT(seen.size(), 20u);
  }
  // 1000 objects at 256 a frame: four building frames, then the switch.
  ASSERT_EQ(seen.size(), 5u);
  // After one frame 256 of 1000 objects are built: 0.9 * 0.256 = 0.2304. After three it is 768, so
  // 0.6912; the fourth frame builds the last 232.
  EXPECT_FLOAT_EQ(seen[0], 0.9f * 256 / 1000);
  EXPECT_FLOAT_EQ(seen[2], 0.9f * 768 / 1000);
  EXPECT_EQ(seen[3], 0.9f) << "ready, exactly 0.9f, for one frame";
  EXPECT_EQ(seen[4], 1.0f);
  EXPECT_EQ(loader_->currentName(), "Level01");
  EXPECT_EQ(world_.findPath("Level").childCount(), 999);
  EXPECT_FALSE(world_.findPath("Menu").isSet());
}

TEST_F(SceneLoaderTest, AsyncLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
  loader_->loadIndex(0);
  steps(1);
  LoadHandle h = loader_->loadAsync(1);
  // More than the four frames the building takes, so only the missing permission holds the switch
  // back.
  steps(10);
  EXPECT_EQ(h.progress(), 0.9f);
  EXPECT_FALSE(h.isDone());
  EXPECT_EQ(loader_->currentName(), "Menu");
  EXPECT_FALSE(world_.findPath("Level").isSet()) << "staged objects are not in the scene";
  h.setAllowSceneActivation(true);
  steps(1);
  EXPECT_TRUE(h.isDone());
  EXPECT_EQ(loader_->currentName(), "Level01");
}

TEST_F(SceneLoaderTest, TwoLoadsInOneFrameTheLaterWins) {
  loader_->loadIndex(0);
  steps(1);
  LoadHandle first = loader_->loadAsync(1);
  first.setAllowSceneActivation(true);
  // One step stages 256 of the level's 1000 objects, so the next request interrupts a load that is
  // half done.
  steps(1);
  LoadHandle second = loader_->loadAsync(0);
  second.setAllowSceneActivation(true);
  loader_->load("Level01");
  steps(1);
  // Loads that were overtaken also end as done, though their own scenes never became current
  // through them.
  EXPECT_TRUE(first.isDone());
  EXPECT_TRUE(second.isDone());
  EXPECT_EQ(loader_->currentName(), "Level01");
  // Exactly one scene's objects: the abandoned staging was discarded.
  int levels = 0;
  for (SceneObject o : world_.objects())
    levels += o.name() == "Level";
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(world_.objects().size(), 1000u + 1u) << "the level and the persistent Ads";
  LoadHandle bad = loader_->loadAsync(42);
  EXPECT_TRUE(bad.isDone());
}
