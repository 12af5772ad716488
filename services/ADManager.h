// Advert scheduling and the coin rewards. Every case opening counts towards the next
// full-screen advert (the counter is saved); rewarded adverts open the reward panels, and the
// panels' buttons pay the level and advert rewards. Adverts are off unless
// enableAdvertisements is set.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/SaveSliceOwner.h"

namespace sf {
class Node;
}
class MobileAds;

class ADManager : public sf::Component, public ADSliceOwner {
public:
    using ClassSaveData = ADManagerClassSaveData;

    // Interstitial adverts are shown at all.
    bool enableAdvertisements = false;
    // An interstitial on every this-many-th case opening (1 or less: after every opening).
    int32_t howOftenToPlayAdvertisement = 3;
    // Shown when a rewarded advert has been watched to the end.
    sf::Ref<sf::Node> showReward, showRewardCase;
    // Holds the MobileAds component.
    sf::Ref<sf::Node> adsObject;
    // Case openings since the last interstitial.
    int32_t playedGames = 0;
    ClassSaveData classSaveData;

    static ADManager*& instance() { return sf::Context::Current()->InstanceSlot<ADManager>(); }

    void Awake() override;
    void OnDestroy() override;

    // Called once at the end of every case opening; `zone` is not used.
    void PlayAdvertisement(const std::string& zone);
    void ShowRewardedAd();
    void AdsOn();
    void RewardSound();
    // The level reward (+5) and the advert reward (+2).
    void OdulLvlCoin();
    void OdulAdsCoin();
    // A watched advert (or a level-up) opened its reward panel: that panel's button may pay
    // once.
    void ArmAdsReward() { adsRewardArmed_ = true; }
    void ArmLevelReward() { levelRewardArmed_ = true; }
    bool adsRewardArmed() const { return adsRewardArmed_; }
    bool levelRewardArmed() const { return levelRewardArmed_; }

    ClassSaveData DefaultSaveData() override { return {}; }
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;

private:
    MobileAds* Ads() const;
    void PayReward(float coins, bool& armed);
    bool adsRewardArmed_ = false;
    bool levelRewardArmed_ = false;
};
