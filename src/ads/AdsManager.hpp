#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AdNetworks.hpp"
#include "platform/FreshOnCopy.hpp"
#include "platform/GameScript.hpp"
#include "platform/ScriptType.hpp"

class RewardBasedVideoAd;

// The one way the game shows ads: sets up the three networks, keeps a banner and an
// interstitial of the main network, and rotates full-screen ads over the three networks.
class AdsManager : public GameScript {
 public:
  enum class Mode { Live = 0, Test = 1 };
  enum class TestingDevice { galaxyE7 = 0, J7 = 1, galaxyTabA = 2 };

  // The shared manager; cleared when the manager it names is destroyed.
  static AdsManager* instance;

  // A copied manager requests ads of its own.
  FreshOnCopy<BannerView> bannerView;
  FreshOnCopy<InterstitialAd> interstitial;
  FreshOnCopy<RewardBasedVideoAd> rewardBasedVideo;
  int32_t counter = 0;
  Mode gameMode = Mode::Live;
  TestingDevice device = TestingDevice::galaxyE7;
  bool isTestMode = false;
  std::string androidAppId;
  std::string androidBanner;
  std::string androidInterstitial;
  std::string androidTestAppId;
  std::string androidTestBanner;
  std::string androidTestInterstitial;
  std::string iosAppId;
  std::string iosBanner;
  std::string iosInterstitial;
  std::string iosTestAppId;
  std::string iosTestBanner;
  std::string iosTestInterstitial;
  std::string androidVideoId;
  std::string iosVideoId;
  std::string appId;
  std::string adUnitIdBanner;
  std::string adUnitIdInterstitial;
  std::string deviceID;

  AdsManager() = default;
  ~AdsManager() override;

  void OnLoad() override;
  void OnBegin() override;

  void RequestBanner();
  void RequestInterstitial();
  void RequestVideoAd();
  void ShowAd();
  void ShowAdWhenReady();
  void ShowInterstitial();
  void ShowCachedInterstitial();
  void ShowVideoAd();
  void ShowBanner();
  void HideBanner();
  void DesroyBanner();

  void HandleAdLoaded(const AdEventArgs& args);
  void HandleAdFailedToLoad(const AdEventArgs& args);
  void HandleAdOpened(const AdEventArgs& args);
  void HandleAdClosed(const AdEventArgs& args);
  void HandleAdLeftApplication(const AdEventArgs& args);
  void HandleInterstitialLoaded(const AdEventArgs& args);
  void HandleInterstitialFailedToLoad(const AdEventArgs& args);
  void HandleInterstitialOpened(const AdEventArgs& args);
  void HandleInterstitialClosed(const AdEventArgs& args);
  void HandleInterstitialLeftApplication(const AdEventArgs& args);

  static void describe(TypeBuilder<AdsManager>& t);

  // The device identifier of a phone that is not one of the three test phones.
  static constexpr const char* kOtherDeviceId = "9804882920DFFBAD2380837655EDDCDC";

 private:
  void SetUpTestIds();
  void SetTestDeviceID();
  AdRequest CreateAdRequest();

  // A handler that reaches this manager only while it exists.
  AdHandler handler(void (AdsManager::*method)(const AdEventArgs&));

  // Shared with the subscribed handlers, which hold it weakly: gone with this manager. Made
  // at the first subscription, so a copy's handlers never answer for the original.
  FreshOnCopy<AdsManager*> self_;
};
