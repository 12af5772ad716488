// Advert handles for the menu (see MobileAds.h).
#include "services/MobileAds.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "services/ADManager.h"
#include "services/AudioManager.h"

// Keeps one full-screen advert and one rewarded advert requested ahead of use and turns a watched
// one into an armed reward. Each request builds a new handle, attaches its handlers and starts
// loading; showing works only on a handle that reports itself loaded. When a reward is earned, the
// manager behind aD is armed and its panels open, but no coins move here: payment waits for the
// panel's button.
void MobileAds::Start() {
    if (!node()->GetComponent<sf::ads::AdOverlay>()) node()->AddComponent<sf::ads::AdOverlay>();
    sf::ads::AdService::Of(context()).Initialize([] {});
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void MobileAds::ShowInterstitialAd() {
    // When nothing is ready this call shows no advert; it only starts a fresh request, so that a
    // later call can show one.
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
    else
        RequestInterstitial();
}

void MobileAds::ShowVideoRewardAd() {
    if (rewardedAd && rewardedAd->IsLoaded())
        rewardedAd->Show();
    else
        RequestRewardBasedVideo();
}

void MobileAds::RequestInterstitial() {
    // Assigning destroys the previous handle, since the unique_ptr owns it, so pointers kept to
    // the old advert no longer hold.
    interstitial = std::make_unique<sf::ads::InterstitialAd>(context(), Intersititial_AD_ID);
    HandleInterstitial(*interstitial);
    interstitial->LoadAd({});
}

void MobileAds::RequestRewardBasedVideo() {
    rewardedAd = std::make_unique<sf::ads::RewardedAd>(context(), RewardVideo_AD_ID);
    // Handlers go on before LoadAd, so a result reported during that call is not missed.
    HandleRewarded(*rewardedAd);
    rewardedAd->LoadAd({});
}

// Handlers hold a handle to this component, never the component itself: a handler raised
// after the menu is gone does nothing.
void MobileAds::HandleInterstitial(sf::ads::InterstitialAd& ad) {
    sf::Ref<MobileAds> self(this);
    auto logLine = [self](const std::string& line) {
        if (MobileAds* m = self.Get()) m->log().Info(line);
    };
    ad.OnAdLoaded() = [logLine] { logLine("HandleAdLoaded event received"); };
    ad.OnAdFailedToLoad() = [logLine](const std::string& message) {
        logLine("HandleFailedToReceiveAd event received with message: " + message);
    };
    ad.OnAdOpening() = [logLine] { logLine("HandleAdOpened event received"); };
    ad.OnAdClosed() = [logLine] { logLine("HandleAdClosed event received"); };
    ad.OnAdLeavingApplication() = [logLine] {
        logLine("HandleAdLeavingApplication event received");
    };
}

void MobileAds::HandleRewarded(sf::ads::RewardedAd& ad) {
    sf::Ref<MobileAds> self(this);
    auto logLine = [self](const std::string& line) {
        if (MobileAds* m = self.Get()) m->log().Info(line);
    };
    // Shared by the close and failed-to-show handlers; a failed load only logs, so the next try
    // comes when ShowVideoRewardAd finds nothing loaded.
    auto next = [self] {
        if (MobileAds* m = self.Get()) m->RequestRewardBasedVideo();
    };
    ad.OnAdLoaded() = [logLine] { logLine("HandleRewardedAdLoaded event received"); };
    ad.OnAdFailedToLoad() = [logLine](const std::string& message) {
        logLine("HandleRewardedAdFailedToLoad event received with message: " + message);
    };
    ad.OnAdOpening() = [logLine] { logLine("HandleRewardedAdOpening event received"); };
    ad.OnAdFailedToShow() = [logLine, next](const std::string& message) {
        logLine("HandleRewardedAdFailedToShow event received with message: " + message);
        next();
    };
    ad.OnUserEarnedReward() = [self](const sf::ads::Reward& reward) {
        if (MobileAds* m = self.Get()) m->OnUserEarnedReward(reward);
    };
    ad.OnAdClosed() = [logLine, next] {
        logLine("HandleRewardedAdClosed event received");
        next();
    };
}

void MobileAds::OnUserEarnedReward(const sf::ads::Reward&) {
    if (ADManager* manager = aD.Get()) {
        // Armed before the panels open, so a button on them finds the reward waiting; without the
        // arming a tap pays nothing.
        manager->ArmAdsReward();
        if (sf::Node* panel = manager->showReward.Get()) panel->SetActive(true);
        if (sf::Node* panel = manager->showRewardCase.Get()) panel->SetActive(true);
    }
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("Reward");
    RequestRewardBasedVideo();
}
