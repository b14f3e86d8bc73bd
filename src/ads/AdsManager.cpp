#include "ads/AdsManager.hpp"

AdsManager* AdsManager::instance = nullptr;

AdsManager::~AdsManager() {
  // Callers find no manager rather than a destroyed one.
  if (instance == this) instance = nullptr;
}

AdHandler AdsManager::handler(void (AdsManager::*method)(const AdEventArgs&)) {
  if (!self_) self_ = std::make_shared<AdsManager*>(this);
  std::weak_ptr<AdsManager*> weak = self_;
  return [weak, method](const AdEventArgs& args) {
    if (auto self = weak.lock()) ((*self)->*method)(args);
  };
}

void AdsManager::OnLoad() {
  instance = this;
  SetUpTestIds();
  SetTestDeviceID();
  isTestMode = gameMode == Mode::Test;
}

void AdsManager::SetUpTestIds() {
  MainAdTestIds ids = ads().main->testIds();
  androidTestAppId = ids.androidAppId;
  androidTestBanner = ids.androidBanner;
  androidTestInterstitial = ids.androidInterstitial;
  iosTestAppId = ids.iosAppId;
  iosTestBanner = ids.iosBanner;
  iosTestInterstitial = ids.iosInterstitial;
}

void AdsManager::SetTestDeviceID() {
  // The test phones' identifiers are configuration, not code.
  switch (device) {
    case TestingDevice::galaxyE7:
      deviceID = settings().text("ads.testDevices.galaxyE7");
      break;
    case TestingDevice::J7:
      deviceID = settings().text("ads.testDevices.J7");
      break;
    case TestingDevice::galaxyTabA:
      deviceID = settings().text("ads.testDevices.galaxyTabA");
      break;
    default:
      deviceID = kOtherDeviceId;
      break;
  }
}

void AdsManager::OnBegin() {
  ads().cached->setAutoCacheInterstitials(true);
  appId = isTestMode ? androidTestAppId : androidAppId;
  ads().main->initialize(appId);
  RequestBanner();
  RequestInterstitial();
  RequestVideoAd();
}

AdRequest AdsManager::CreateAdRequest() {
  return AdRequestBuilder()
      .addTestDevice("SIMULATOR")
      .addTestDevice(deviceID)
      .addKeyword("game")
      .setGender(AdGender::Male)
      .setBirthday({1985, 1, 1})
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

void AdsManager::RequestBanner() {
  adUnitIdBanner = isTestMode ? androidTestBanner : androidBanner;
  if (bannerView) bannerView->destroy();
  bannerView =
      ads().main->createBanner(adUnitIdBanner, AdSize::fullWidthAdaptive(), AdPosition::Top);
  bannerView->onLoaded(handler(&AdsManager::HandleAdLoaded));
  bannerView->onFailedToLoad(handler(&AdsManager::HandleAdFailedToLoad));
  bannerView->onOpening(handler(&AdsManager::HandleAdOpened));
  bannerView->onClosed(handler(&AdsManager::HandleAdClosed));
  bannerView->onLeftApplication(handler(&AdsManager::HandleAdLeftApplication));
  bannerView->load(CreateAdRequest());
}

void AdsManager::RequestInterstitial() {
  adUnitIdInterstitial = isTestMode ? androidTestInterstitial : androidInterstitial;
  if (interstitial) interstitial->destroy();
  interstitial = ads().main->createInterstitial(adUnitIdInterstitial);
  interstitial->onLoaded(handler(&AdsManager::HandleInterstitialLoaded));
  interstitial->onFailedToLoad(handler(&AdsManager::HandleInterstitialFailedToLoad));
  interstitial->onOpening(handler(&AdsManager::HandleInterstitialOpened));
  interstitial->onClosed(handler(&AdsManager::HandleInterstitialClosed));
  interstitial->onLeftApplication(handler(&AdsManager::HandleInterstitialLeftApplication));
  interstitial->load(CreateAdRequest());
}

void AdsManager::RequestVideoAd() {
  ads().video->initialize(androidVideoId, true);
}

void AdsManager::ShowAd() {
  int32_t at = counter;
  if (at == 0) {
    counter = 1;
    ShowInterstitial();
  } else if (at == 1) {
    counter = 2;
    ShowCachedInterstitial();
  } else {
    counter = 0;
    ShowAdWhenReady();
  }
}

void AdsManager::ShowInterstitial() {
  // Before the first interstitial there is nothing to show.
  if (!interstitial) return;
  if (interstitial->isLoaded()) {
    interstitial->show();
  } else {
    RequestInterstitial();
  }
}

void AdsManager::ShowCachedInterstitial() {
  ads().cached->showInterstitial(ads().cached->defaultLocation());
}

void AdsManager::ShowAdWhenReady() {
  std::shared_ptr<PlacementContent> content = ads().video->placementContent(androidVideoId);
  if (!content) return;
  if (auto* showable = dynamic_cast<ShowAdPlacementContent*>(content.get())) showable->show();
}

void AdsManager::ShowVideoAd() {}

void AdsManager::ShowBanner() {
  if (bannerView) bannerView->show();
}

void AdsManager::HideBanner() {
  if (bannerView) bannerView->hide();
}

void AdsManager::DesroyBanner() {
  if (bannerView) bannerView->destroy();
}

void AdsManager::HandleAdLoaded(const AdEventArgs&) {
  log("HandleAdLoaded event received");
}
void AdsManager::HandleAdFailedToLoad(const AdEventArgs& args) {
  log("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdsManager::HandleAdOpened(const AdEventArgs&) {
  log("HandleAdOpened event received");
}
void AdsManager::HandleAdClosed(const AdEventArgs&) {
  log("HandleAdClosed event received");
}
void AdsManager::HandleAdLeftApplication(const AdEventArgs&) {
  log("HandleAdLeftApplication event received");
}
void AdsManager::HandleInterstitialLoaded(const AdEventArgs&) {
  log("HandleInterstitialLoaded event received");
}
void AdsManager::HandleInterstitialFailedToLoad(const AdEventArgs& args) {
  log("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdsManager::HandleInterstitialOpened(const AdEventArgs&) {
  log("HandleInterstitialOpened event received");
}
void AdsManager::HandleInterstitialClosed(const AdEventArgs&) {
  log("HandleInterstitialClosed event received");
}
void AdsManager::HandleInterstitialLeftApplication(const AdEventArgs&) {
  log("HandleInterstitialLeftApplication event received");
}

void AdsManager::describe(TypeBuilder<AdsManager>& t) {
  t.field("counter", &AdsManager::counter)
      .enumField("device", &AdsManager::device, {"galaxyE7", "J7", "galaxyTabA"})
      .field("androidAppId", &AdsManager::androidAppId)
      .field("androidBanner", &AdsManager::androidBanner)
      .field("androidInterstitial", &AdsManager::androidInterstitial)
      .field("iosAppId", &AdsManager::iosAppId)
      .field("iosBanner", &AdsManager::iosBanner)
      .field("iosInterstitial", &AdsManager::iosInterstitial)
      .field("androidVideoId", &AdsManager::androidVideoId)
      .field("iosVideoId", &AdsManager::iosVideoId);
  t.op("RequestBanner", &AdsManager::RequestBanner)
      .op("RequestInterstitial", &AdsManager::RequestInterstitial)
      .op("RequestVideoAd", &AdsManager::RequestVideoAd)
      .op("ShowAd", &AdsManager::ShowAd)
      .op("ShowAdWhenReady", &AdsManager::ShowAdWhenReady)
      .op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .op("ShowCachedInterstitial", &AdsManager::ShowCachedInterstitial)
      .op("ShowVideoAd", &AdsManager::ShowVideoAd)
      .op("ShowBanner", &AdsManager::ShowBanner)
      .op("HideBanner", &AdsManager::HideBanner)
      .op("DesroyBanner", &AdsManager::DesroyBanner);
}
