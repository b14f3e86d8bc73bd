#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The three advertising network clients, as the game uses them.

struct AdEventArgs {
  // Set for a failed load: why the network sent nothing.
  std::string message;
};
using AdHandler = std::function<void(const AdEventArgs&)>;

// The five events of a banner or an interstitial of the main network.
class AdEventSource {
 public:
  virtual ~AdEventSource() = default;
  virtual void onLoaded(AdHandler handler) = 0;
  virtual void onFailedToLoad(AdHandler handler) = 0;
  virtual void onOpening(AdHandler handler) = 0;
  virtual void onClosed(AdHandler handler) = 0;
  virtual void onLeftApplication(AdHandler handler) = 0;
};

enum class AdGender { Unknown, Male, Female };

struct AdDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const AdDate&, const AdDate&) = default;
};

// Targeting of one load of the main network. `steps` lists the builder calls in order.
struct AdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  AdGender gender = AdGender::Unknown;
  std::optional<AdDate> birthday;
  std::optional<bool> childDirected;
  std::vector<std::pair<std::string, std::string>> extras;
  std::vector<std::string> steps;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addTestDevice(std::string_view device);
  AdRequestBuilder& addKeyword(std::string_view keyword);
  AdRequestBuilder& setGender(AdGender gender);
  AdRequestBuilder& setBirthday(AdDate date);
  AdRequestBuilder& tagForChildDirectedTreatment(bool childDirected);
  AdRequestBuilder& addExtra(std::string_view key, std::string_view value);
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

enum class AdPosition { Top, Bottom };

struct AdSize {
  // The adaptive size that spans the full screen width.
  bool adaptiveFullWidth = false;
  int width = 0;
  int height = 0;
  static AdSize fullWidthAdaptive() { return {true, 0, 0}; }
};

class BannerView : public AdEventSource {
 public:
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
};

class InterstitialAd : public AdEventSource {
 public:
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

// The main network's published test identifiers, for each mobile platform.
struct MainAdTestIds {
  std::string androidAppId;
  std::string androidBanner;
  std::string androidInterstitial;
  std::string iosAppId;
  std::string iosBanner;
  std::string iosInterstitial;
};

// Banners and interstitials.
class MainAdNetwork {
 public:
  virtual ~MainAdNetwork() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) = 0;
  virtual MainAdTestIds testIds() const = 0;
};

// What a video placement holds; only the showable kind can be shown.
class PlacementContent {
 public:
  virtual ~PlacementContent() = default;
};

class ShowAdPlacementContent : public PlacementContent {
 public:
  // Shows the video; the game asks for no callbacks.
  virtual void show() = 0;
};

// Video ads by placement.
class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  // Null when the placement has nothing.
  virtual std::shared_ptr<PlacementContent> placementContent(std::string_view placementId) = 0;
};

// Interstitials shown at a named location, cached by the network itself.
class CachedInterstitialNetwork {
 public:
  virtual ~CachedInterstitialNetwork() = default;
  virtual void setAutoCacheInterstitials(bool on) = 0;
  virtual std::string defaultLocation() const = 0;
  virtual void showInterstitial(std::string_view location) = 0;
};

struct AdNetworks {
  MainAdNetwork* main = nullptr;
  VideoAdNetwork* video = nullptr;
  CachedInterstitialNetwork* cached = nullptr;
};
