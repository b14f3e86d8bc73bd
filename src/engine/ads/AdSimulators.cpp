/*
 * Stands in for three ad networks without any network traffic: calls are written to a record, ads
 * appear in a list of what is on screen, and events arrive some frames later. Ad objects created
 * here keep a reference to the AdSimulators that owns the record, the list and the queue of
 * pending events, so it must outlive them. Loading or showing an ad only queues its events; tick()
 * counts the frames, removes ads whose time is up and then runs the handlers. Nothing is delivered
 * unless tick() is called.
 */
#include "engine/ads/AdSimulators.hpp"

#include <fmt/format.h>

namespace {

// Test identifiers in the network's form: prefix, 16-digit publisher, '~' or '/', 10 digits.
constexpr const char* kPrefix = "sim-app-pub-";
constexpr const char* kPublisher = "7300000000004242";

// Joins the request's steps for the record: "a" and "b" give "a; b", and a request without steps
// gives an empty string.
std::string describe(const AdRequest& r) {
  std::string out;
  for (const auto& s : r.steps)
    out += (out.empty() ? "" : "; ") + s;
  return out;
}

// The five event lists of one simulated ad, and its record name.
class SimulatedAd {
 public:
  SimulatedAd(AdSimulators& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

  // Handlers are added and not replaced, so one subscribed twice runs twice for an event, in the
  // order of subscription.
  void subscribe(const char* event, std::vector<AdHandler>& list, AdHandler h) {
    owner_.record(fmt::format("{}: subscribe {}", name_, event));
    list.push_back(std::move(h));
  }
  void fire(const std::vector<AdHandler>& list, const AdEventArgs& args) {
    // Handlers may subscribe more while they run: walk a copy.
    std::vector<AdHandler> copy = list;
    for (auto& h : copy)
      h(args);
  }

  AdSimulators& owner_;
  std::string name_;
  bool destroyed_ = false;
  std::vector<AdHandler> loaded_, failed_, opening_, closed_, left_;
};

template <class Base>
class SimulatedAdOf : public Base,
                      public SimulatedAd,
                      public std::enable_shared_from_this<SimulatedAdOf<Base>> {
 public:
  using SimulatedAd::SimulatedAd;
  void onLoaded(AdHandler h) override { subscribe("loaded", loaded_, std::move(h)); }
  void onFailedToLoad(AdHandler h) override { subscribe("failedToLoad", failed_, std::move(h)); }
  void onOpening(AdHandler h) override { subscribe("opening", opening_, std::move(h)); }
  void onClosed(AdHandler h) override { subscribe("closed", closed_, std::move(h)); }
  void onLeftApplication(AdHandler h) override {
    subscribe("leftApplication", left_, std::move(h));
  }

 protected:
  // Delivers an event later unless the ad is destroyed or gone by then.
  void later(int frames, std::function<void(SimulatedAdOf&)> what) {
    // Needs the ad to be held by a shared_ptr already, as the create functions do;
    // shared_from_this throws otherwise. The weak pointer keeps a queued event from prolonging the
    // ad's life.
    std::weak_ptr<SimulatedAdOf> weak = this->shared_from_this();
    // The lock holds the ad alive while its handlers run, even if one of them drops the last
    // outside reference. The destroyed flag is read at delivery, so destroy() also silences events
    // that were queued before it.
    owner_.schedule({frames, weak, [weak, what] {
                       if (auto self = weak.lock(); self && !self->destroyed_) what(*self);
                     }});
  }
  // The flag drops at once, so an ad being loaded again does not count as loaded until the new
  // load arrives. It is a member of the ad itself, and the reference captured below stays valid
  // because the callback runs only while the ad is locked.
  void startLoad(const AdRequest& request, const SimulatedLoad& how, bool& loadedFlag) {
    owner_.record(fmt::format("{}: load [{}]", name_, describe(request)));
    loadedFlag = false;
    later(how.frames, [how, &loadedFlag](SimulatedAdOf& self) {
      if (how.fail) {
        self.fire(self.failed_, {how.failMessage});
      } else {
        // Set before the handlers run, so that a handler for the loaded event can show the ad
        // straight away.
        loadedFlag = true;
        self.loadedNow();
        self.fire(self.loaded_, {});
      }
    });
  }
  // Lets a kind of ad react to a finished load before its subscribers hear of it; the banner puts
  // itself up here.
  virtual void loadedNow() {}
  std::weak_ptr<void> self() { return this->shared_from_this(); }
};

// A banner is on screen from its load until hidden, again once shown, and gone when destroyed.
class SimBanner final : public SimulatedAdOf<BannerView> {
 public:
  SimBanner(AdSimulators& owner, std::string name, AdSize size, AdPosition position)
      : SimulatedAdOf(owner, std::move(name)), size_(size), position_(position) {}
  // A banner from an earlier load leaves the screen at once and returns only when the new load
  // succeeds.
  void load(const AdRequest& r) override {
    owner_.takeOffScreen(name_);
    startLoad(r, owner_.config().banner, loaded_flag_);
  }
  void show() override {
    owner_.record(name_ + ": show");
    // Clearing the flag matters even before the load is done: loadedNow() then puts the banner up
    // by itself.
    hidden_ = false;
    if (loaded_flag_ && !destroyed_) putUp();
  }
  void hide() override {
    owner_.record(name_ + ": hide");
    hidden_ = true;
    owner_.takeOffScreen(name_);
  }
  void destroy() override {
    owner_.record(name_ + ": destroy");
    destroyed_ = true;
    owner_.takeOffScreen(name_);
  }

 private:
  void loadedNow() override {
    if (!hidden_) putUp();
  }
  // Removes the entry of the same name first, so calling show() twice leaves one banner on screen.
  void putUp() {
    owner_.takeOffScreen(name_);
    owner_.putOnScreen({AdOnScreen::Kind::Banner, name_, position_, size_, 0.0f}, self());
  }

  AdSize size_;
  AdPosition position_;
  bool loaded_flag_ = false;
  bool hidden_ = false;
};

class SimInterstitial final : public SimulatedAdOf<InterstitialAd> {
 public:
  using SimulatedAdOf::SimulatedAdOf;
  void load(const AdRequest& r) override {
    startLoad(r, owner_.config().interstitial, loaded_flag_);
  }
  bool isLoaded() const override { return loaded_flag_ && !destroyed_; }
  void show() override {
    owner_.record(name_ + ": show");
    // A show without a finished load leaves its line in the record and does nothing more; no event
    // follows.
    if (!isLoaded()) return;
    // Shown once: it opens now and closes a moment later, as a player dismisses it.
    loaded_flag_ = false;
    // The screen time and the closed event use the same frame count. tick() clears the screen
    // before it delivers, so a closed handler finds this ad already gone.
    owner_.putOnScreen({AdOnScreen::Kind::Interstitial, name_, {}, {}, 0.0f}, self(),
                       kInterstitialFrames);
    later(0, [](SimulatedAdOf& self) { self.fire(self.opening_, {}); });
    later(kInterstitialFrames, [](SimulatedAdOf& self) { self.fire(self.closed_, {}); });
  }
  void destroy() override {
    owner_.record(name_ + ": destroy");
    destroyed_ = true;
    owner_.takeOffScreen(name_);
  }

 private:
  bool loaded_flag_ = false;
};

// Has no events and no load step: show() puts the video up for a fixed time under a name made from
// its placement.
class SimVideo final : public ShowAdPlacementContent {
 public:
  SimVideo(AdSimulators& owner, std::string placement)
      : owner_(owner), placement_(std::move(placement)) {}
  void show() override {
    owner_.record("video: show " + placement_);
    owner_.showTimed({AdOnScreen::Kind::Video, "video " + placement_, {}, {}, 0.0f}, kVideoFrames);
  }

 private:
  AdSimulators& owner_;
  std::string placement_;
};

// Content a placement may hold that is not a showable ad.
class SimOtherContent final : public PlacementContent {};

}  // namespace

void MainAdSimulator::initialize(std::string_view appId) {
  owner_.record(fmt::format("main: initialize {}", appId));
}

std::shared_ptr<BannerView> MainAdSimulator::createBanner(std::string_view adUnitId, AdSize size,
                                                          AdPosition position) {
  // Banners and interstitials draw on one counter, so an interstitial made right after banner#3 is
  // interstitial#4. The names must differ because ads are taken off the screen by name.
  std::string name = fmt::format("banner#{}", nextAd_++);
  owner_.record(fmt::format("main: createBanner {} {} {} {}", name, adUnitId,
                            size.adaptiveFullWidth ? "adaptive-full-width"
                                                   : fmt::format("{}x{}", size.width, size.height),
                            position == AdPosition::Top ? "top" : "bottom"));
  return std::make_shared<SimBanner>(owner_, name, size, position);
}

std::shared_ptr<InterstitialAd> MainAdSimulator::createInterstitial(std::string_view adUnitId) {
  std::string name = fmt::format("interstitial#{}", nextAd_++);
  owner_.record(fmt::format("main: createInterstitial {} {}", name, adUnitId));
  return std::make_shared<SimInterstitial>(owner_, name);
}

MainAdTestIds MainAdSimulator::testIds() const {
  auto app = [](const char* n) { return fmt::format("{}{}~{}", kPrefix, kPublisher, n); };
  auto unit = [](const char* n) { return fmt::format("{}{}/{}", kPrefix, kPublisher, n); };
  return {app("1000000001"), unit("2000000001"), unit("3000000001"),
          app("1000000002"), unit("2000000002"), unit("3000000002")};
}

void VideoAdSimulator::initialize(std::string_view gameId, bool testMode) {
  initialized_ = true;
  owner_.record(fmt::format("video: initialize {} test={}", gameId, testMode));
}

std::shared_ptr<PlacementContent> VideoAdSimulator::placementContent(std::string_view placementId) {
  owner_.record(fmt::format("video: placementContent {}", placementId));
  const std::string& kind = owner_.config().videoContent;
  // Before initialize() the answer is null whatever the configuration says. Afterwards "none"
  // gives null, "other" gives content that cannot be shown, and any other value gives a video.
  if (!initialized_ || kind == "none") return nullptr;
  if (kind == "other") return std::make_shared<SimOtherContent>();
  return std::make_shared<SimVideo>(owner_, std::string(placementId));
}

void CachedInterstitialSimulator::setAutoCacheInterstitials(bool on) {
  autoCache_ = on;
  owner_.record(fmt::format("cached: setAutoCacheInterstitials {}", on));
}

// The call is recorded either way, but an ad appears only while automatic caching is on.
void CachedInterstitialSimulator::showInterstitial(std::string_view location) {
  owner_.record(fmt::format("cached: showInterstitial {}{}", location,
                            autoCache_ ? "" : " (nothing cached)"));
  if (autoCache_)
    owner_.showTimed(
        {AdOnScreen::Kind::Interstitial, fmt::format("cached {}", location), {}, {}, 0.0f},
        kInterstitialFrames);
}

AdSimulators::AdSimulators(AdSimulatorConfig config)
    : config_(std::move(config)), main_(*this), video_(*this), cached_(*this) {}

void AdSimulators::putOnScreen(AdOnScreen ad, std::weak_ptr<void> owner, int frames) {
  // The count is stored twice, as the total and as the frames left. A total of 0 means no time
  // limit: the ad stays until it is taken off or its owner is gone.
  up_.push_back({std::move(ad), std::move(owner), frames, frames});
}

// For ads without an ad object of their own; network_ takes the owner's place, as an entry with an
// expired owner is dropped. Showing the same name again starts its time afresh.
void AdSimulators::showTimed(AdOnScreen ad, int frames) {
  takeOffScreen(ad.name);
  putOnScreen(std::move(ad), network_, frames);
}

void AdSimulators::takeOffScreen(const std::string& name) {
  std::erase_if(up_, [&](const Up& u) { return u.ad.name == name; });
}

std::vector<AdOnScreen> AdSimulators::onScreen() const {
  std::vector<AdOnScreen> out;
  for (const Up& u : up_) {
    // An ad object may have gone since the last tick, so its entry is skipped here even before
    // tick() removes it.
    if (u.owner.expired()) continue;
    AdOnScreen ad = u.ad;
    // The share of its time already shown: 120 frames with 30 left give 0.75. An ad without a
    // limit keeps the value it was put up with.
    if (u.frames > 0)
      ad.shown = static_cast<float>(u.frames - u.left) / static_cast<float>(u.frames);
    out.push_back(std::move(ad));
  }
  return out;
}

// Advances one frame. An ad put up for 3 frames goes at the third tick, and an event scheduled 3
// frames ahead is delivered in that same tick.
void AdSimulators::tick() {
  // A timed ad goes after its last frame on screen; one whose ad object is gone, at once.
  std::erase_if(up_, [](Up& u) { return u.owner.expired() || (u.frames > 0 && --u.left <= 0); });
  std::vector<Due> ready;
  std::vector<Due> waiting;
  for (Due& d : due_) {
    // Scheduled `n` frames ahead: delivered at the n-th tick (0 or less means the next one);
    // compared before counting down, so no count can wrap.
    if (d.frames <= 1) {
      ready.push_back(std::move(d));
    } else {
      --d.frames;
      waiting.push_back(std::move(d));
    }
  }
  // Stored before any handler runs, so that events scheduled by a handler join the queue and wait
  // for a later tick.
  due_ = std::move(waiting);
  // Runs in scheduling order. The owner is checked just before each event because an earlier
  // handler may have released that ad.
  for (Due& d : ready)
    if (!d.ad.expired()) d.fire();
}
