#pragma once

// Local stand-ins for the three ad networks: nothing leaves the machine. Each records every
// call it receives, in order, in one shared list that tests and the scenario dump read. A load
// completes, or fails with a configured message, a configured number of frames later; events
// reach the subscribed handlers when the frame ends (tick). What a player would see of the ads
// at any moment is kept too, so the window can draw it as a test ad.

#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetworks.hpp"

// The longest simulated load a configuration may ask for: ten minutes at 60 frames a second.
constexpr int kMaxSimulatedLoadFrames = 36000;

struct SimulatedLoad {
  int frames = 30;  // 0..kMaxSimulatedLoadFrames
  bool fail = false;
  std::string failMessage = "No fill";
};

struct AdSimulatorConfig {
  SimulatedLoad banner;
  SimulatedLoad interstitial;
  // "showable", "other" (content that is not a showable ad) or "none".
  std::string videoContent = "showable";
};

// One ad as a player would see it now.
struct AdOnScreen {
  enum class Kind { Banner, Interstitial, Video };
  Kind kind = Kind::Banner;
  std::string name;  // as the calls name it: "banner#1", "cached Default", "video 9900"
  AdPosition position = AdPosition::Top;  // banners
  AdSize size;                            // banners
  float shown = 0.0f;                     // 0..1 of its time on screen gone, for a timed one
};

// How long ads that close themselves stay on screen, as a player would watch them.
constexpr int kInterstitialFrames = 60;
constexpr int kVideoFrames = 180;

class AdSimulators;

class MainAdSimulator final : public MainAdNetwork {
 public:
  explicit MainAdSimulator(AdSimulators& owner) : owner_(owner) {}
  void initialize(std::string_view appId) override;
  std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) override;
  MainAdTestIds testIds() const override;

 private:
  AdSimulators& owner_;
  int nextAd_ = 1;
};

class VideoAdSimulator final : public VideoAdNetwork {
 public:
  explicit VideoAdSimulator(AdSimulators& owner) : owner_(owner) {}
  void initialize(std::string_view gameId, bool testMode) override;
  std::shared_ptr<PlacementContent> placementContent(std::string_view placementId) override;

 private:
  AdSimulators& owner_;
  bool initialized_ = false;
};

class CachedInterstitialSimulator final : public CachedInterstitialNetwork {
 public:
  explicit CachedInterstitialSimulator(AdSimulators& owner) : owner_(owner) {}
  void setAutoCacheInterstitials(bool on) override;
  std::string defaultLocation() const override { return "Default"; }
  void showInterstitial(std::string_view location) override;

 private:
  AdSimulators& owner_;
  bool autoCache_ = false;
};

class AdSimulators {
 public:
  explicit AdSimulators(AdSimulatorConfig config = {});
  AdSimulators(const AdSimulators&) = delete;
  AdSimulators& operator=(const AdSimulators&) = delete;

  AdNetworks networks() { return {&main_, &video_, &cached_}; }
  // One frame passed: pending loads count down; due events reach their handlers.
  void tick();

  const std::vector<std::string>& calls() const { return calls_; }
  // Every ad on screen now, in the order they came up (later ones over earlier ones).
  std::vector<AdOnScreen> onScreen() const;
  const AdSimulatorConfig& config() const { return config_; }
  void record(std::string call) { calls_.push_back(std::move(call)); }

  // An event to deliver at the end of the frame `frames` ticks from now.
  struct Due {
    int frames;
    std::weak_ptr<void> ad;
    std::function<void()> fire;
  };
  void schedule(Due due) { due_.push_back(std::move(due)); }
  // An ad comes up until taken down, or, with `frames`, for that many ticks; while `owner` lives.
  void putOnScreen(AdOnScreen ad, std::weak_ptr<void> owner, int frames = 0);
  // An ad of a network with nothing the caller holds: up for `frames` ticks, shown again anew.
  void showTimed(AdOnScreen ad, int frames);
  void takeOffScreen(const std::string& name);

 private:
  AdSimulatorConfig config_;
  std::vector<std::string> calls_;
  std::vector<Due> due_;
  struct Up {
    AdOnScreen ad;
    std::weak_ptr<void> owner;
    int frames = 0;  // 0: until taken down
    int left = 0;
  };
  std::vector<Up> up_;
  // Stands for the ads no object of the caller holds (video, cached interstitials).
  std::shared_ptr<int> network_ = std::make_shared<int>(0);
  MainAdSimulator main_;
  VideoAdSimulator video_;
  CachedInterstitialSimulator cached_;
};
