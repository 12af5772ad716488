// Advert scheduling and rewards (see ADManager.h).
#include "services/ADManager.h"

#include "platform/engine/Node.h"
#include "services/AudioManager.h"
#include "services/CurrencyAccount.h"
#include "services/MobileAds.h"
#include "services/SaveLoadManager.h"

namespace {
// Counts case openings toward the next full-screen advert and pays coin rewards, each of them once
// per arming. Advert requests go through the MobileAds component found on adsObject, and a missing
// node or component makes the request a silent no-op. A reward takes two steps: ArmAdsReward or
// ArmLevelReward sets a flag, then OdulAdsCoin or OdulLvlCoin hands that flag to PayReward, which
// clears it and adds the coins.
void Play(const char* sound) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(sound);
}
void SaveGame() {
    if (SaveLoadManager* save = SaveLoadManager::instance()) save->Save();
}
}  // namespace

void ADManager::Awake() {
    context().ClaimInstance<ADManager>(this);
    RegisterIn(context());
}

void ADManager::OnDestroy() {
    context().ReleaseInstance<ADManager>(this);
    UnregisterIn(context());
}

MobileAds* ADManager::Ads() const {
    if (sf::Node* n = adsObject.Get()) return n->GetComponent<MobileAds>();
    return nullptr;
}

void ADManager::PlayAdvertisement(const std::string&) {
    if (!enableAdvertisements) return;
    ++playedGames;
    // With the default of 3, counts 1 and 2 return here; the third call resets the count and asks
    // for the advert.
    if (playedGames < howOftenToPlayAdvertisement) return;
    Play("UIClick");
    playedGames = 0;
    SaveGame();
    if (MobileAds* ads = Ads()) ads->ShowInterstitialAd();
}

void ADManager::AdsOn() {
    if (MobileAds* ads = Ads()) ads->ShowInterstitialAd();
}

void ADManager::ShowRewardedAd() {
    if (MobileAds* ads = Ads()) ads->ShowVideoRewardAd();
}

void ADManager::RewardSound() {
    Play("Reward");
}

void ADManager::OdulLvlCoin() {
    PayReward(5, levelRewardArmed_);
}

void ADManager::OdulAdsCoin() {
    PayReward(2, adsRewardArmed_);
}

// One payment per reward: the panel's button spends the reward the advert (or the level-up)
// armed, so repeated taps mint nothing.
void ADManager::PayReward(float coins, bool& armed) {
    Play("UIClick");
    if (!armed) {
        log().Warning("ADManager: no reward is waiting; the tap pays nothing");
        return;
    }
    // The parameter refers to the member flag, so this clears the armed state itself and a second
    // tap stops at the check above.
    armed = false;
    if (CurrencyAccount* account = CurrencyAccount::Registered()) account->AddToBalance(coins);
    SaveGame();
    Play("UIBuy");
}

ADManager::ClassSaveData ADManager::GetSaveData() {
    classSaveData.playedGames = playedGames;
    return classSaveData;
}

void ADManager::LoadSaveData(const SaveData& saveData) {
    classSaveData = saveData.adManagerSaveData;
    playedGames = classSaveData.playedGames;
}
