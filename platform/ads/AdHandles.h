// Interstitial and rewarded advert handles of the advertising stand-in. A handle is made for
// an advert unit, loaded with a request, asked whether it is loaded and shown once. Events are
// plain callbacks raised on the main thread by the service; a handle that is dropped raises
// nothing more.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdService.h"

namespace sf::ads {

// Shared between a handle and the service.
class AdState {
public:
    enum class Kind { Interstitial, Rewarded };
    enum class Phase { New, Loading, Loaded, Failed, Shown, Done };

    AdState(Kind kind, std::string unit) : kind(kind), unit(std::move(unit)) {}
    const Kind kind;
    const std::string unit;
    Phase phase = Phase::New;
    bool rewardEarned = false;

    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void(const std::string&)> onFailedToShow;
    std::function<void(const Reward&)> onUserEarnedReward;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;
};

class InterstitialAd {
public:
    InterstitialAd(Context& context, std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    std::function<void()>& OnAdLoaded() { return state_->onLoaded; }
    std::function<void(const std::string&)>& OnAdFailedToLoad() { return state_->onFailedToLoad; }
    std::function<void()>& OnAdOpening() { return state_->onOpening; }
    std::function<void()>& OnAdClosed() { return state_->onClosed; }
    std::function<void()>& OnAdLeavingApplication() { return state_->onLeavingApplication; }

    const std::string& unitId() const { return state_->unit; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_->phase == AdState::Phase::Loaded; }
    void Show();

private:
    AdService& service_;
    std::shared_ptr<AdState> state_;
};

class RewardedAd {
public:
    RewardedAd(Context& context, std::string unitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    std::function<void()>& OnAdLoaded() { return state_->onLoaded; }
    std::function<void(const std::string&)>& OnAdFailedToLoad() { return state_->onFailedToLoad; }
    std::function<void()>& OnAdOpening() { return state_->onOpening; }
    std::function<void(const std::string&)>& OnAdFailedToShow() { return state_->onFailedToShow; }
    std::function<void(const Reward&)>& OnUserEarnedReward() { return state_->onUserEarnedReward; }
    std::function<void()>& OnAdClosed() { return state_->onClosed; }

    const std::string& unitId() const { return state_->unit; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_->phase == AdState::Phase::Loaded; }
    void Show();

private:
    AdService& service_;
    std::shared_ptr<AdState> state_;
};

}  // namespace sf::ads
