// The inventory (see InventoryUI.h).
#include "cases/InventoryUI.h"

#include <algorithm>

#include "cases/CardOrder.h"
#include "cases/CaseManager.h"
#include "cases/CasePictures.h"
#include "cases/CurrencyManager.h"
#include "cases/InventoryCard.h"
#include "cases/InventoryManager.h"
#include "cases/RarityManager.h"
#include "cases/SkinWear.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/ObjectPooler.h"
#include "services/SaveLoadManager.h"
#include "services/UIManager.h"

namespace {

void Click() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("UIClick");
}
void SaveGame() {
    if (SaveLoadManager* save = SaveLoadManager::instance()) save->Save();
}
// Turns a pair of indexes into a catalogue skin, or nullptr when either is out of range, so
// callers need only one null test.
const Skin* SkinAt(int i, int j) {
    CaseManager* cases = CaseManager::instance();
    if (!cases || i < 0 || i >= static_cast<int>(cases->casesData.size())) return nullptr;
    const SkinList& skins = cases->casesData[static_cast<size_t>(i)].skins;
    if (j < 0 || j >= static_cast<int>(skins.size())) return nullptr;
    return &skins[static_cast<size_t>(j)];
}
// The saved count parallel to catalogue entry (i, j); nullptr when either side lacks it.
int* CountAt(int i, int j) {
    CaseManager* cases = CaseManager::instance();
    // SkinAt has already ruled out negative indexes, so only the upper bounds of the saved lists
    // remain to be tested.
    if (!cases || !SkinAt(i, j) || i >= static_cast<int>(cases->casesSaveData.size()))
        return nullptr;
    auto& saved = cases->casesSaveData[static_cast<size_t>(i)].skins;
    if (j >= static_cast<int>(saved.size())) return nullptr;
    // Points at the live saved count, not a copy; SellSkins subtracts through it.
    return &saved[static_cast<size_t>(j)].amountOwned;
}
sf::Color TierColour(int tier) {
    RarityManager* r = RarityManager::instance();
    return r ? r->GetRarityColor(tier) : sf::Color::white();
}
// Hides the button's whole node, whereas Enable leaves it visible and only changes whether it can
// be pressed.
void SetShown(const sf::Ref<sf::Button>& button, bool shown) {
    if (sf::Button* b = button.Get()) b->node()->SetActive(shown);
}
void Enable(const sf::Ref<sf::Button>& button, bool on) {
    if (sf::Button* b = button.Get()) b->interactable = on;
}

}  // namespace

void InventoryUI::Awake() {
    context().ClaimInstance<InventoryUI>(this);
}

void InventoryUI::Start() {
    StartRoutine("LoadSoon", LoadSoon());
}

void InventoryUI::OnDestroy() {
    context().ReleaseInstance<InventoryUI>(this);
}

sf::Routine InventoryUI::LoadSoon() {
    co_await sf::WaitForSeconds(0.25);
    LoadInventoryUI();
}

// Looked up again on every call instead of being stored, so no pointer into the catalogue is held
// between calls.
const Skin* InventoryUI::Selected() const {
    return SkinAt(selectedCaseIndex, selectedSkinIndex);
}

int* InventoryUI::SelectedCount() const {
    return CountAt(selectedCaseIndex, selectedSkinIndex);
}

// Rebuilds the list from nothing: hides the old cards, fills one for each owned skin, orders them
// and then opens the screen. SellSkins does not call this, so the cards show the counts from the
// last rebuild.
void InventoryUI::LoadInventoryUI() {
    const InventoryManager* inventory = InventoryManager::instance();
    if (sf::Text* t = s_InventorySizeText.Get())
        t->text = std::to_string(InventoryManager::CountSkins()) + "/" +
                  std::to_string(inventory ? inventory->inventoryMaxSize : 0);
    HideCards<ThisInventorySkinUI>(s_Layout.Get(), [](ThisInventorySkinUI& c) {
        c.caseIndex = 0;
        c.skinIndex = 0;
    });
    CaseManager* cases = CaseManager::instance();
    ObjectPooler* pool = objectPooler.Get();
    // The manager and pool are tested in the loop condition, so if either is missing no cards are
    // filled but the screen still opens.
    for (size_t i = 0; cases && pool && i < cases->casesData.size(); ++i) {
        for (size_t j = 0; j < cases->casesData[i].skins.size(); ++j) {
            const int* count = CountAt(static_cast<int>(i), static_cast<int>(j));
            // Skins without a saved count, or with none owned, get no card.
            if (!count || *count <= 0) continue;
            const Skin& skin = cases->casesData[i].skins[j];
            sf::Node* n = pool->GetPooledObject(kCard);
            ThisInventorySkinUI* card = n ? n->GetComponent<ThisInventorySkinUI>() : nullptr;
            if (!card) continue;
            if (sf::Image* im = card->skinRarityImage.Get())
                im->color = TierColour(skin.rarityIndex);
            if (sf::Image* im = card->skinIconImage.Get())
                im->sprite.texture = CasePicture(context(), skin.iconSprite);
            if (sf::Text* t = card->skinAmountText.Get()) t->text = std::to_string(*count);
            if (sf::Text* t = card->skinNameText.Get()) t->text = skin.skinName;
            // These indexes are the card's link to its skin: the ordering below and InspectSkin
            // both find it through them.
            card->caseIndex = static_cast<int>(i);
            card->skinIndex = static_cast<int>(j);
        }
    }
    // A local copy lets the comparison capture the mode without capturing `this`.
    const SkinsSortMode mode = skinsSortMode;
    OrderPoolGroup<ThisInventorySkinUI>(
        pool, kCard, [mode](const ThisInventorySkinUI& a, const ThisInventorySkinUI& b) {
            const Skin* x = SkinAt(a.caseIndex, a.skinIndex);
            const Skin* y = SkinAt(b.caseIndex, b.skinIndex);
            // A card whose skin cannot be found ranks after one whose skin can, and two such cards
            // rank equal, which keeps the ordering consistent.
            if (!x || !y) return x != nullptr && y == nullptr;
            switch (mode) {
                // The lower value ranks first: a skin worth 2.50 comes before one worth 10. Equal
                // values leave the switch and are decided by name, as in the rarity and amount
                // modes.
                case SkinsSortMode::price:
                    if (x->normalCurrencyWorth != y->normalCurrencyWorth)
                        return x->normalCurrencyWorth < y->normalCurrencyWorth;
                    break;
                case SkinsSortMode::rarity:
                    if (x->rarityIndex != y->rarityIndex) return x->rarityIndex < y->rarityIndex;
                    break;
                case SkinsSortMode::amount: {
                    const int* m = CountAt(a.caseIndex, a.skinIndex);
                    const int* n = CountAt(b.caseIndex, b.skinIndex);
                    // A missing count is compared as 0.
                    int cm = m ? *m : 0, cn = n ? *n : 0;
                    if (cm != cn) return cm < cn;
                    break;
                }
                case SkinsSortMode::name:
                    break;
            }
            return x->skinName < y->skinName;
        });
    if (UIManager* screens = mainUIManager.Get()) screens->ChangeUI(5);
    if (sf::ScrollRect* scroll = s_ScrollRect.Get()) scroll->SetNormalizedPosition({0, 1});
}

// Selects a skin and fills the parts of the panel that stay fixed while it is open;
// RefreshInspectPanel keeps the rest current. With invalid indexes it returns before anything
// changes, so the earlier selection stands.
void InventoryUI::InspectPreviewSkin(int caseIndex, int skinIndex) {
    const Skin* skin = SkinAt(caseIndex, skinIndex);
    const int* count = CountAt(caseIndex, skinIndex);
    if (!skin || !count) return;
    selectedCaseIndex = caseIndex;
    selectedSkinIndex = skinIndex;
    // Starts at zero so that an amount chosen for the previous skin does not carry over.
    currentSellAmount = 0;
    RarityManager* rarities = RarityManager::instance();
    if (sf::Text* t = is_NameText.Get()) t->text = "Inspecting <i>" + skin->skinName + "</i> Skin";
    if (sf::Text* t = is_SkinRarityText.Get())
        t->text = rarities ? rarities->GetRarityName(skin->rarityIndex) : "";
    if (sf::Text* t = is_SkinWorthText.Get())
        t->text = "$" + sf::FormatFixed(skin->normalCurrencyWorth, 2);
    if (sf::Text* t = is_SkinAmountText.Get()) t->text = std::to_string(*count);
    if (sf::Image* im = is_RarityImage.Get()) im->color = TierColour(skin->rarityIndex);
    if (sf::Image* im = is_IconImage.Get())
        im->sprite.texture = CasePicture(context(), skin->iconSprite);
    if (UIManager* screens = mainUIManager.Get()) screens->ChangeUI(6);
}

void InventoryUI::OnGUI() {
    RefreshInspectPanel();
}

// Runs on every GUI pass and derives the buttons from the selection and the saved count. The plus
// and minus handlers therefore only change currentSellAmount and leave the display to this method.
void InventoryUI::RefreshInspectPanel() {
    const Skin* skin = Selected();
    const int* count = SelectedCount();
    if (!skin || !count) return;
    const int owned = std::max(0, *count);
    Enable(is_DecreaseSellAmountButton, currentSellAmount > 0);
    // With 3 owned and 1 chosen, both plus and Wear are available. At 3 of 3 plus is disabled and
    // Wear hidden, since selling them all would leave none to wear.
    if (currentSellAmount < owned) {
        SetShown(is_WearButton, true);
        Enable(is_IncreaseSellAmountButton, true);
    } else {
        // Also pulls the amount down when it exceeds what is owned.
        currentSellAmount = owned;
        Enable(is_IncreaseSellAmountButton, false);
        SetShown(is_WearButton, false);
    }
    if (sf::Text* t = is_SellAmountText.Get()) {
        std::string now = std::to_string(currentSellAmount);
        // Assigned only on a change, so an unchanged text is not rewritten on every pass.
        if (t->text != now) t->text = std::move(now);
    }
    Enable(is_SellButton, currentSellAmount > 0);
    // The Wear label and the Default button are updated only for skins that have a material to
    // apply.
    if (!SkinWear::HasMaterial(context(), *skin)) return;
    bool worn = SkinWear::IsWorn(context(), *skin);
    // Separate from the showing and hiding above: a worn skin's button can stay visible, but
    // cannot be pressed and reads "Worn".
    Enable(is_WearButton, !worn);
    if (sf::Text* t = is_WearText.Get()) {
        const char* label = worn ? "Worn" : "Wear";
        if (t->text != label) t->text = label;
    }
    SetShown(is_DefaultButton, worn);
}

void InventoryUI::DecreaseSellAmount() {
    Click();
    // Stops at 0, so the amount cannot become negative.
    currentSellAmount = std::max(currentSellAmount - 1, 0);
}

void InventoryUI::IncreaseSellAmount() {
    Click();
    const int* count = SelectedCount();
    // Tests the live count, so repeated presses cannot go past the number owned.
    if (count && currentSellAmount < *count) ++currentSellAmount;
}

// Sells the chosen number of the selected skin: it credits the balance, lowers the saved count and
// then saves, so both changes go into the same save.
void InventoryUI::SellSkins() {
    Click();
    const Skin* skin = Selected();
    int* count = SelectedCount();
    CurrencyManager* currency = CurrencyManager::instance();
    if (!skin || !count || !currency) return;
    // Limited again to the count at this moment, so no more is paid for than is owned even if the
    // panel has not refreshed yet.
    int amount = std::min(currentSellAmount, *count);
    if (amount <= 0) return;
    // Three copies worth 2.50 each add 7.50.
    currency->normalCurrency += skin->normalCurrencyWorth * static_cast<float>(amount);
    *count -= amount;
    // Keeps the choice within what is left: after selling 3 of 5, the amount falls from 3 to 2.
    currentSellAmount = std::min(currentSellAmount, *count);
    SaveGame();
    // Selling any copy of the worn skin takes it off, even when others remain.
    if (SkinWear::IsWorn(context(), *skin)) SkinWear::TakeOff(context(), *skin);
    // RefreshInspectPanel does not write the owned count, so it has to be updated here.
    if (sf::Text* t = is_SkinAmountText.Get()) t->text = std::to_string(*count);
}

// Needs at least one owned copy, checked here as well as through the button's state.
void InventoryUI::WearSkin() {
    Click();
    const Skin* skin = Selected();
    const int* count = SelectedCount();
    if (!skin || !count || *count <= 0) return;
    SkinWear::Wear(context(), *skin);
    SaveGame();
}

// Unlike WearSkin it does not ask for an owned copy, since taking a skin off needs none.
void InventoryUI::DefaultSkin() {
    Click();
    const Skin* skin = Selected();
    if (!skin) return;
    SkinWear::TakeOff(context(), *skin);
    SaveGame();
}

// Passes on the indexes that LoadInventoryUI stored in the card; without an inventory screen the
// tap does nothing.
void ThisInventorySkinUI::InspectSkin() {
    if (InventoryUI* inventory = InventoryUI::instance())
        inventory->InspectPreviewSkin(caseIndex, skinIndex);
}
