// The local player's cash: kill money with the kill-streak word and its announcement, the
// winner's and the round-win bonuses, spending, and the colour fade of the cash display.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameSettings.h"
#include "match/AnnouncerSounds.h"
#include "match/BuyMenu.h"
#include "match/LiveNode.h"
#include "match/RoomController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Time.h"
#include "player/PlayerNetwork.h"

namespace {

// Cash amounts of the kills, bonuses and the fixed purchase.
enum : int {
    kHeadShotCash = 250,
    kKillCash = 200,
    kWinnerCash = 500,
    kRoundWinCash = 250,
    kFixedSpend = 100
};

struct KillWord {
    const char* word;
    std::string RoomController::*clip;
};

// The word and clip of a kill, by the kill streak before it is raised: 2 to 7 have words of
// their own, 8 and more are all "GodLike", and the first kill tells a head shot apart.
KillWord WordOf(int streak, bool headShot) {
    using RC = RoomController;
    static const KillWord streakWords[] = {
        {"DoubleKill", &RC::DoubleKill},   {"Hattrick", &RC::Hattrick},
        {"Unstoppable", &RC::Unstoppable}, {"MonsterKill", &RC::MonsterKill},
        {"MegaKill", &RC::MegaKill},       {"UltraKill", &RC::UltraKill},
        {"GodLike", &RC::GodLike}};
    if (streak >= 2) return streakWords[std::min(streak, 8) - 2];
    return headShot ? KillWord{"HeadShoot", &RC::headShot}
                    : KillWord{"KillingSpree", &RC::killingSpree};
}

float Length(const sf::Color& c) {
    return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a);
}

// Plays a clip on a source from its start, cutting off what it played before.
void PlayFresh(sf::Node* node, const std::string& clipName) {
    auto* source = node ? node->GetComponent<sf::AudioSource>() : nullptr;
    if (!source) return;
    source->Stop();
    source->clip = MatchClip(node->context(), clipName);
    if (source->clip) source->Play();
}

}  // namespace

void RoomController::AddKillCash(int bodyPart) {
    // A fall and the other negative codes pay nothing.
    if (bodyPart < -1) return;
    scoreToAddTmp.clear();
    KilledAddTmp.clear();
    if (bodyPart == -1) {
        totalCash += kWinnerCash;
        scoreToAddTmp = std::to_string(kWinnerCash);
    } else {
        int streak = ourPlayer ? ourPlayer->KillSay : 1;
        bool headShot = bodyPart == 0;
        KillWord said = WordOf(streak, headShot);
        KilledAddTmp = said.word;
        PlayFresh(LiveNode(VexmoorX), this->*said.clip);
        lastAnnouncement = this->*said.clip;
        if (headShot) {
            totalCash += kHeadShotCash;
            scoreToAddTmp = std::to_string(kHeadShotCash);
        } else {
            totalCash += kKillCash;
            scoreToAddTmp = std::to_string(kKillCash);
            // The profile's kill counters count body kills only.
            sf::KeyValueStore& prefs = context().prefs;
            prefs.SetInt(killsayPrefsName, prefs.GetInt(killsayPrefsName, 0) + 1);
            prefs.SetInt(killsayScorePrefsName, prefs.GetInt(killsayScorePrefsName, 0) + 1);
        }
        if (ourPlayer) ++ourPlayer->KillSay;
    }
    currentAddingCashColor = currentTotalCashColor = addingColor;
    currentKilledColor = KillingSpreeColor;
    currentKilledOutColor = HeadShotOut;
    PlayFresh(LiveNode(audioSource), cashRegisterSound);
    if (!addingKillCash && !scoreToAddTmp.empty())
        StartRoutine("AddKIllCashCoroutine", AddKIllCashCoroutine());
}

sf::Routine RoomController::AddCashDelayed() {
    co_await sf::WaitForSeconds(0.35);
    AddKillCash(-1);
}

void RoomController::PayRoundWinBonus() {
    CashOn = true;
    currentAddingCashColor = currentTotalCashColor = addingColor;
    totalCash += kRoundWinCash;
    scoreToAddTmp = std::to_string(kRoundWinCash);
    PlayFresh(LiveNode(audioSource), cashRegisterSound);
    if (!addingKillCash) StartRoutine("AddKIllCashCoroutine", AddKIllCashCoroutine());
}

bool RoomController::SubstractCash(int type) {
    scoreToAddTmp.clear();
    bool paid = false;
    if (type == -1) {
        if (totalCash >= kFixedSpend) {
            totalCash -= kFixedSpend;
            scoreToAddTmp = std::to_string(kFixedSpend);
            PlayFresh(LiveNode(audioSource), buySound);
            paid = true;
        }
    } else {
        int price = bm ? bm->GetWeaponCost(type) : -1;
        // Cash never goes below 0: a purchase it cannot pay (bought twice) is refused.
        if (price >= 0 && price <= totalCash) {
            scoreToAddTmp = std::to_string(price);
            totalCash -= price;
            PlayFresh(LiveNode(audioSource), cashRegisterSound);
            paid = true;
        }
    }
    currentAddingCashColor = currentTotalCashColor = substractingColor;
    if (!addingKillCash) StartRoutine("AddKIllCashCoroutine", AddKIllCashCoroutine());
    return paid;
}

sf::Routine RoomController::AddKIllCashCoroutine() {
    addingKillCash = true;
    addingColorFadeTo = currentAddingCashColor;
    addingColorFadeTo.a = 0;
    addingColorKillTo = currentKilledColor;
    addingColorKillTo.a = 0;
    const sf::Color& rest = GameSettings::Get().HUDColor;
    while (std::fabs(Length(rest) - Length(currentTotalCashColor)) > 0.01f) {
        float t = time().deltaTime() * 0.5f;
        currentTotalCashColor = sf::Color::Lerp(currentTotalCashColor, rest, t);
        currentAddingCashColor = sf::Color::Lerp(currentAddingCashColor, addingColorFadeTo, t);
        if (!KilledAddTmp.empty())
            currentKilledColor = sf::Color::Lerp(currentKilledColor, addingColorKillTo, t);
        co_await sf::NextFrame();
    }
    currentAddingCashColor = addingColorFadeTo;
    currentKilledColor = addingColorKillTo;
    currentTotalCashColor = rest;
    addingKillCash = false;
}
