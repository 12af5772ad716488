// Wraps the advertising stand-in for the menu: keeps one interstitial and one rewarded advert
// loaded in advance, shows them when asked and loads the next. A watched rewarded advert opens
// the advert manager's reward panels and arms its reward.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdHandles.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class ADManager;

class MobileAds : public sf::Component {
public:
    // Advert unit identifiers (settings).
    std::string Intersititial_AD_ID = "sitefall-interstitial";
    std::string RewardVideo_AD_ID = "sitefall-rewarded";
    std::unique_ptr<sf::ads::InterstitialAd> interstitial;
    std::unique_ptr<sf::ads::RewardedAd> rewardedAd;
    // The manager whose panels a reward opens.
    sf::Ref<ADManager> aD;

    void Start() override;

    void ShowInterstitialAd();
    void ShowVideoRewardAd();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

private:
    // Every handle gets every handler, on every request.
    void HandleInterstitial(sf::ads::InterstitialAd& ad);
    void HandleRewarded(sf::ads::RewardedAd& ad);
    void OnUserEarnedReward(const sf::ads::Reward& reward);
};
