#pragma once

// Local stand-ins for the three ad networks: nothing leaves the machine. Each records every
// call it receives, in order, in one shared list that tests and the scenario dump read. A load
// completes, or fails with a configured message, a configured number of frames later; events
// reach the subscribed handlers when the frame ends (tick).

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
  const AdSimulatorConfig& config() const { return config_; }
  void record(std::string call) { calls_.push_back(std::move(call)); }

  // An event to deliver at the end of the frame `frames` ticks from now.
  struct Due {
    int frames;
    std::weak_ptr<void> ad;
    std::function<void()> fire;
  };
  void schedule(Due due) { due_.push_back(std::move(due)); }

 private:
  AdSimulatorConfig config_;
  std::vector<std::string> calls_;
  std::vector<Due> due_;
  MainAdSimulator main_;
  VideoAdSimulator video_;
  CachedInterstitialSimulator cached_;
};
