// Advert handles (see AdHandles.h).
#include "platform/ads/AdHandles.h"

namespace sf::ads {

namespace {
// Forwards loading and showing of both advert kinds to the one service, which works on a state
// object shared with the handle. The service can hold that state longer than the handle lives, so
// each destructor clears the callbacks first.
void Silence(AdState& s) {
    s.onLoaded = nullptr;
    s.onFailedToLoad = nullptr;
    s.onOpening = nullptr;
    s.onFailedToShow = nullptr;
    s.onUserEarnedReward = nullptr;
    s.onClosed = nullptr;
    s.onLeavingApplication = nullptr;
}
}  // namespace

InterstitialAd::InterstitialAd(Context& context, std::string unitId)
    : service_(AdService::Of(context)),
      state_(std::make_shared<AdState>(AdState::Kind::Interstitial, std::move(unitId))) {}

InterstitialAd::~InterstitialAd() {
    Silence(*state_);
}

void InterstitialAd::LoadAd(const AdRequest&) {
    service_.StartLoad(state_);
}

void InterstitialAd::Show() {
    service_.Show(state_);
}

RewardedAd::RewardedAd(Context& context, std::string unitId)
    : service_(AdService::Of(context)),
      state_(std::make_shared<AdState>(AdState::Kind::Rewarded, std::move(unitId))) {}

RewardedAd::~RewardedAd() {
    Silence(*state_);
}

void RewardedAd::LoadAd(const AdRequest&) {
    service_.StartLoad(state_);
}

// The service's result is dropped here; a refused or failed show reaches the caller through
// onFailedToShow.
void RewardedAd::Show() {
    service_.Show(state_);
}

}  // namespace sf::ads
