// Case opening (see GameLogic.h).
#include "cases/GameLogic.h"

#include <algorithm>

#include "cases/CaseManager.h"
#include "cases/CasePictures.h"
#include "cases/CaseUI.h"
#include "cases/CurrencyManager.h"
#include "cases/InventoryManager.h"
#include "cases/RarityManager.h"
#include "cases/ThisSkinGame.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ADManager.h"
#include "services/AudioManager.h"
#include "services/ObjectPooler.h"
#include "services/SaveLoadManager.h"
#include "services/UIManager.h"

namespace {
void SaveGame() {
    if (SaveLoadManager* save = SaveLoadManager::instance()) save->Save();
}
RarityManager* Rarities() {
    return RarityManager::instance();
}
// White stands in when there is no rarity manager.
sf::Color TierColour(int tier) {
    RarityManager* r = Rarities();
    return r ? r->GetRarityColor(tier) : sf::Color::white();
}
}  // namespace

void GameLogic::Awake() {
    context().ClaimInstance<GameLogic>(this);
}

void GameLogic::OnDestroy() {
    SettleOwedPrize();
    context().ReleaseInstance<GameLogic>(this);
}

// Reuses SaveSkin and SellSkin by putting the state they expect in place for a moment.
// endingSkinIndex must still be the owed draw, so Spin calls this before it draws again.
void GameLogic::SettleOwedPrize() {
    if (!owedPrize_) return;
    // Both of those act on currentCaseIndex, which the shop may already have changed. If the prize
    // came from case 2 and the shop chose 5, the index goes to 2 for the settling and back to 5.
    const int next = currentCaseIndex;
    currentCaseIndex = owedCase_;
    const InventoryManager* inventory = InventoryManager::instance();
    bool room = inventory && InventoryManager::CountSkins() < inventory->inventoryMaxSize;
    // When the reel was still turning, EndGame has not set this yet, and prizePending() needs both
    // flags.
    prizePending_ = true;
    settling_ = true;
    if (room)
        SaveSkin();
    else
        SellSkin();
    settling_ = false;
    prizePending_ = false;
    owedPrize_ = false;
    currentCaseIndex = next;
}

// Returns nullptr for an index outside the catalogue or without a case manager; the pointer refers
// into casesData and is not a copy.
const CaseObject* GameLogic::CurrentCase() const {
    CaseManager* cases = CaseManager::instance();
    if (!cases || currentCaseIndex < 0 ||
        currentCaseIndex >= static_cast<int>(cases->casesData.size()))
        return nullptr;
    return &cases->casesData[static_cast<size_t>(currentCaseIndex)];
}

sf::Vec3 GameLogic::ReelPosition() const {
    sf::Node* reel = skinsLayout.Get();
    if (!reel) return {};
    if (auto* rect = reel->GetComponent<sf::RectTransform>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0};
    return reel->localPosition();
}

// Must write the same property that ReelPosition reads, anchored or local, because AnimatePosition
// compares the position it reads back with its target.
void GameLogic::SetReelPosition(sf::Vec3 p) {
    sf::Node* reel = skinsLayout.Get();
    if (!reel) return;
    if (auto* rect = reel->GetComponent<sf::RectTransform>())
        rect->anchoredPosition = {p.x, p.y};
    else
        reel->SetLocalPosition(p);
}

// Every refusal comes before the charge. The cards and the prize are then drawn in one go, and the
// routine only scrolls to a result that is already fixed.
bool GameLogic::Spin() {
    // Stops a reel that is still turning, so its EndGame cannot run during the new opening.
    StopAllRoutines();
    // Done before the balance is tested, so money from a prize sold here counts towards the new
    // price.
    SettleOwedPrize();
    const CaseObject* box = CurrentCase();
    if (!box) {
        log().Warning("GameLogic: no case " + std::to_string(currentCaseIndex));
        return false;
    }
    if (box->skins.empty()) {
        log().Warning("GameLogic: " + box->caseName + " holds no skins and cannot be opened");
        return false;
    }
    if (!box->free) {
        CurrencyManager* currency = CurrencyManager::instance();
        if (!currency || currency->normalCurrency < box->normalCurrencyOpenCost) {
            log().Warning("GameLogic: the balance does not cover " + box->caseName);
            return false;
        }
        currency->normalCurrency -= box->normalCurrencyOpenCost;
        // Saved now: quitting while the reel turns must not give the price back.
        SaveGame();
    }
    prizePending_ = false;

    // Back to the origin, where AnimatePosition starts its movement.
    SetReelPosition({});
    if (sf::Node* reel = skinsLayout.Get())
        for (sf::Node* card : reel->children())
            card->SetActive(false);

    ObjectPooler* pool = objectPooler.Get();
    for (int i = 0; i < kCards; ++i) {
        // Without a pool the card is null, but the draw below still takes place, so the prize does
        // not depend on the visuals.
        sf::Node* card = pool ? pool->GetPooledObject(kCardTemplate) : nullptr;
        int drawn = GetSkin();
        const Skin& skin = box->skins[static_cast<size_t>(drawn)];
        float x = kCardSpacing * static_cast<float>(i);
        float minX = x - kCardSpacing * 0.45f, maxX = x + kCardSpacing * 0.45f;
        if (card) {
            if (auto* rect = card->GetComponent<sf::RectTransform>()) {
                rect->anchoredPosition = {x, 0};
                sf::Rect r = rect->rect();
                minX = x + r.xMin();
                maxX = x + r.xMax();
            } else {
                card->SetLocalPosition({x, 0, 0});
            }
            if (auto* look = card->GetComponent<ThisSkinGame>()) {
                if (sf::Image* tier = look->skinRarity.Get())
                    tier->color = TierColour(skin.rarityIndex);
                if (sf::Image* icon = look->skinIcon.Get())
                    icon->sprite.texture = CasePicture(context(), skin.iconSprite);
                look->Rearm();
            }
        }
        // Only this card's draw counts; the other 29 fill the reel. Moving the reel by -108 brings
        // card 24 to the origin, and the random stop between -maxX and -minX lets it halt anywhere
        // across the card's width.
        if (i == kWinningCard) {
            endingSkinIndex = drawn;
            es_GameObject = card;
            skinsHolderEndPosition = {random().Range(-maxX, -minX), 0, 0};
        }
    }
    // From here on the prize is paid for, and SettleOwedPrize will deal with it if neither button
    // does.
    owedPrize_ = true;
    owedCase_ = currentCaseIndex;
    if (UIManager* screens = mainUIManager.Get()) screens->ChangeUI(9);
    StartRoutine("AnimatePosition", AnimatePosition());
    return true;
}

// Walks a running sum of weights until it reaches a random point. With weights 70, 25 and 5 and a
// roll of 80, the sum goes 70, 95 and index 1 wins. Each skin carries the full weight of its tier,
// so a tier with more skins in the case is drawn more often.
int GameLogic::GetSkin() {
    const CaseObject* box = CurrentCase();
    if (!box || box->skins.empty()) return 0;
    RarityManager* rarities = Rarities();
    // Negative weights count as 0; without a rarity manager every skin weighs the same.
    auto weight = [&](const Skin& s) {
        return rarities ? std::max(0.0f, rarities->GetRarityWeight(s.rarityIndex)) : 1.0f;
    };
    float total = 0;
    for (const Skin& s : box->skins)
        total += weight(s);
    float r = random().Range(0.0f, total);
    float running = 0;
    for (size_t j = 0; j < box->skins.size(); ++j) {
        running += weight(box->skins[j]);
        if (running >= r) return static_cast<int>(j);
    }
    // Reached only if no running sum gets to the roll; the last index keeps the result in range.
    return static_cast<int>(box->skins.size()) - 1;
}

sf::Routine GameLogic::AnimatePosition() {
    float t = 0, e = 0;
    const sf::Vec3 start;
    // Ends when the target is reached, when the curve passes 1, or after 8 seconds, which bounds
    // the wait for a longer transitionDuration.
    while (!(ReelPosition() == skinsHolderEndPosition) && e <= 1 && t <= 8) {
        t += time().deltaTime();
        // A duration of zero or less evaluates the end of the curve at once and avoids dividing by
        // zero.
        e = animationCurve.Evaluate(transitionDuration > 0 ? t / transitionDuration : 1);
        SetReelPosition(sf::Vec3::Lerp(start, skinsHolderEndPosition, std::clamp(e, 0.0f, 1.0f)));
        co_await sf::NextFrame();
    }
    co_await sf::WaitForSeconds(timeToWaitAtEnd);
    EndGame();
}

// Shows the prize and opens it to the two buttons. It pays out nothing itself: SellSkin or
// SaveSkin does that, or SettleOwedPrize later.
void GameLogic::EndGame() {
    const CaseObject* box = CurrentCase();
    if (!box || endingSkinIndex < 0 || endingSkinIndex >= static_cast<int>(box->skins.size()))
        return;
    const Skin& skin = box->skins[static_cast<size_t>(endingSkinIndex)];
    RarityManager* rarities = Rarities();
    if (AudioManager* audio = AudioManager::instance())
        if (rarities) audio->PlaySound(rarities->GetRairtySoundName(skin.rarityIndex));
    StopAllRoutines();
    if (sf::Text* t = es_NameText.Get()) t->text = "You got a <i>" + skin.skinName + "</i>";
    if (sf::Text* t = es_RarityText.Get())
        t->text = rarities ? rarities->GetRarityName(skin.rarityIndex) : "";
    if (sf::Text* t = es_WorthText.Get())
        t->text = "$" + sf::FormatFixed(skin.normalCurrencyWorth, 2);
    if (sf::Image* i = es_RarityImage.Get()) i->color = TierColour(skin.rarityIndex);
    if (sf::Image* i = es_IconImage.Get())
        i->sprite.texture = CasePicture(context(), skin.iconSprite);
    const InventoryManager* inventory = InventoryManager::instance();
    // With a full inventory the prize can only be sold, so the keep button is disabled.
    if (sf::Button* keep = es_SaveButton.Get())
        keep->interactable =
            inventory && InventoryManager::CountSkins() < inventory->inventoryMaxSize;
    prizePending_ = true;
    if (ADManager* ads = ADManager::instance()) ads->PlayAdvertisement("");
    if (UIManager* screens = mainUIManager.Get()) screens->ChangeUI(10, false);
}

void GameLogic::SellSkin() {
    const CaseObject* box = CurrentCase();
    CurrencyManager* currency = CurrencyManager::instance();
    if (!prizePending() || !box || !currency) return;
    // Both flags are cleared before the payment, so a second press fails the prizePending() test
    // and pays nothing.
    prizePending_ = false;
    owedPrize_ = false;
    currency->normalCurrency +=
        box->skins[static_cast<size_t>(endingSkinIndex)].normalCurrencyWorth;
    SaveGame();
    BackToInspect();
}

void GameLogic::SaveSkin() {
    CaseManager* cases = CaseManager::instance();
    const InventoryManager* inventory = InventoryManager::instance();
    if (!prizePending() || !cases || !inventory) return;
    // Returns with the flags still set, so the prize stays on the panel and can be sold.
    if (InventoryManager::CountSkins() >= inventory->inventoryMaxSize) {
        log().Warning("GameLogic: the inventory is full; the prize can only be sold");
        return;
    }
    // A negative index becomes a huge size_t here and fails the bounds test below.
    auto i = static_cast<size_t>(currentCaseIndex);
    auto j = static_cast<size_t>(endingSkinIndex);
    if (i >= cases->casesSaveData.size() || j >= cases->casesSaveData[i].skins.size()) return;
    prizePending_ = false;
    owedPrize_ = false;
    cases->casesSaveData[i].skins[j].amountOwned += 1;
    SaveGame();
    BackToInspect();
}

void GameLogic::BackToInspect() {
    // SettleOwedPrize also comes through here, and must not change the screen.
    if (settling_) return;
    if (CaseUI* shop = CaseUI::instance()) shop->InspectCaseUI();
}
