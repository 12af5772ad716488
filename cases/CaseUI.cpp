// The case shop (see CaseUI.h).
#include "cases/CaseUI.h"

#include "cases/CardOrder.h"
#include "cases/CaseCards.h"
#include "cases/CaseManager.h"
#include "cases/CasePictures.h"
#include "cases/CurrencyManager.h"
#include "cases/GameLogic.h"
#include "cases/InventoryManager.h"
#include "cases/RarityManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CornerGradient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "services/ObjectPooler.h"
#include "services/UIManager.h"

namespace {

// Fills the four shop screens from the catalogue and then switches to them: 1 the cases, 2 one
// case, 3 its skins, 4 one skin. Cards come from a pool and carry a catalogue index, which a tap
// hands back to the shop. The tapped case stays in selectedCaseIndex, and the skin list, the skin
// panel and the spin all work from it, so it has to be set before they run. Catalogue lookups go
// through a range check that gives nullptr for a bad index or a missing manager, and the screen
// then stays as it was.
const CaseObject* CaseAt(int index) {
    CaseManager* cases = CaseManager::instance();
    if (!cases || index < 0 || index >= static_cast<int>(cases->casesData.size())) return nullptr;
    return &cases->casesData[static_cast<size_t>(index)];
}

// White stands in when there is no rarity manager, so cards can still be drawn.
sf::Color TierColour(int tier) {
    RarityManager* r = RarityManager::instance();
    return r ? r->GetRarityColor(tier) : sf::Color::white();
}

void Tint(sf::Node* card, sf::Color colour) {
    if (auto* gradient = card->GetComponent<sf::CornerGradient>()) gradient->topLeft = colour;
}

void ScrollToTop(sf::ScrollRect* scroll) {
    if (scroll) scroll->SetNormalizedPosition({0, 1});
}

}  // namespace

void CaseUI::Awake() {
    context().ClaimInstance<CaseUI>(this);
}

void CaseUI::OnDestroy() {
    context().ReleaseInstance<CaseUI>(this);
}

// Without a UI manager the panel is still filled, but the screen does not change.
void CaseUI::Show(int screen) {
    if (UIManager* screens = mainUIManager.Get()) screens->ChangeUI(screen);
}

void CaseUI::LoadCasesUI() {
    // Cards of the last visit are hidden first, so a shorter list leaves none of them showing.
    // Their index goes back to 0, which makes them sort beside case 0, where they take up sibling
    // places unseen.
    HideCards<ThisCaseUI>(c_Layout.Get(), [](ThisCaseUI& c) { c.caseIndex = 0; });
    CaseManager* cases = CaseManager::instance();
    ObjectPooler* pool = objectPooler.Get();
    for (size_t i = 0; cases && pool && i < cases->casesData.size(); ++i) {
        const CaseObject& box = cases->casesData[i];
        sf::Node* n = pool->GetPooledObject(kCaseCard);
        ThisCaseUI* card = n ? n->GetComponent<ThisCaseUI>() : nullptr;
        // A card that cannot be had skips its case only; i still advances, so later cards keep the
        // right index.
        if (!card) continue;
        Tint(n, box.mainColor);
        if (sf::Image* im = card->caseRarityImage.Get()) im->color = box.mainColor;
        if (sf::Image* im = card->caseIconImage.Get())
            im->sprite.texture = CasePicture(context(), box.iconSprite);
        if (sf::Text* t = card->caseNameText.Get()) t->text = box.caseName;
        // This is the place in the catalogue, not on screen. With costs 5, 2 and 9 the cards are
        // drawn as cases 1, 0, 2, and tapping the first one inspects case 1.
        card->caseIndex = static_cast<int>(i);
    }
    const CasesSortMode mode = casesSortMode;
    OrderPoolGroup<ThisCaseUI>(pool, kCaseCard, [mode](const ThisCaseUI& a, const ThisCaseUI& b) {
        const CaseObject* x = CaseAt(a.caseIndex);
        const CaseObject* y = CaseAt(b.caseIndex);
        // Cards without a case go last and count as equal to each other, which keeps the ordering
        // consistent for the sort.
        if (!x || !y) return x != nullptr && y == nullptr;
        // Equal prices fall through to the name: B at 3, A at 3 and C at 1 come out as C, A, B.
        if (mode == CasesSortMode::price && x->normalCurrencyOpenCost != y->normalCurrencyOpenCost)
            return x->normalCurrencyOpenCost < y->normalCurrencyOpenCost;
        return x->caseName < y->caseName;
    });
    Show(1);
    ScrollToTop(c_ScrollRect.Get());
}

// Shows the case in selectedCaseIndex, so callers set that first. Price, button and full panel are
// worked out once per call and do not follow later changes of the balance or the inventory.
void CaseUI::InspectCaseUI() {
    const CaseObject* box = CaseAt(selectedCaseIndex);
    if (!box) return;
    if (sf::Text* t = ic_NameText.Get()) t->text = "Inspecting <i>" + box->caseName + "</i> Case";
    if (sf::Text* t = ic_CostText.Get())
        t->text = box->free ? "Free" : "$" + sf::FormatFixed(box->normalCurrencyOpenCost, 2);
    if (sf::CornerGradient* g = ic_RarityGradient.Get()) g->topLeft = box->mainColor;
    if (sf::Outline* o = ic_RarityOutline.Get()) o->effectColor = box->mainColor;
    if (sf::Image* im = ic_IconImage.Get())
        im->sprite.texture = CasePicture(context(), box->iconSprite);
    const CurrencyManager* currency = CurrencyManager::instance();
    // An exact balance is enough: 2.50 opens a case costing 2.50. Without a currency manager only
    // free cases pass.
    bool affordable =
        box->free || (currency && currency->normalCurrency >= box->normalCurrencyOpenCost);
    // A case with no skins has nothing to yield, so it stays closed even when free.
    if (sf::Button* open = ic_OpenButton.Get())
        open->interactable = affordable && !box->skins.empty();
    const InventoryManager* inventory = InventoryManager::instance();
    // Appears as soon as the limit is reached: with a limit of 50, at 50 skins. Without an
    // inventory it is hidden.
    if (sf::Node* full = ic_InventoryFullPanel.Get())
        full->SetActive(inventory && InventoryManager::CountSkins() >= inventory->inventoryMaxSize);
    Show(2);
}

void CaseUI::LoadPreviewSkinsUI() {
    const CaseObject* box = CaseAt(selectedCaseIndex);
    if (!box) return;
    if (sf::Text* t = s_CaseNameText.Get()) t->text = "<i>" + box->caseName + "</i> Skins";
    HideCards<ThisPreviewSkinUI>(s_Layout.Get(), [](ThisPreviewSkinUI& c) { c.skinIndex = 0; });
    ObjectPooler* pool = objectPooler.Get();
    for (size_t j = 0; pool && j < box->skins.size(); ++j) {
        const Skin& skin = box->skins[j];
        sf::Node* n = pool->GetPooledObject(kSkinCard);
        ThisPreviewSkinUI* card = n ? n->GetComponent<ThisPreviewSkinUI>() : nullptr;
        if (!card) continue;
        Tint(n, TierColour(skin.rarityIndex));
        if (sf::Image* im = card->skinRarityImage.Get()) im->color = TierColour(skin.rarityIndex);
        if (sf::Image* im = card->skinIconImage.Get())
            im->sprite.texture = CasePicture(context(), skin.iconSprite);
        if (sf::Text* t = card->skinNameText.Get()) t->text = skin.skinName;
        card->skinIndex = static_cast<int>(j);
    }
    // The comparator holds the skins by reference, which is fine because the sort finishes within
    // this call.
    const SkinsSortMode mode = skinsSortMode;
    const SkinList& skins = box->skins;
    OrderPoolGroup<ThisPreviewSkinUI>(
        pool, kSkinCard, [mode, &skins](const ThisPreviewSkinUI& a, const ThisPreviewSkinUI& b) {
            auto at = [&](int k) {
                return k >= 0 && k < static_cast<int>(skins.size()) ? &skins[static_cast<size_t>(k)]
                                                                    : nullptr;
            };
            const Skin* x = at(a.skinIndex);
            const Skin* y = at(b.skinIndex);
            if (!x || !y) return x != nullptr && y == nullptr;
            // Ties in rarity or price are settled by name: Sand at 1, Moss at 0 and Ash at 1 come
            // out as Moss, Ash, Sand. The name and amount modes match neither test and sort by
            // name alone.
            if (mode == SkinsSortMode::rarity && x->rarityIndex != y->rarityIndex)
                return x->rarityIndex < y->rarityIndex;
            if (mode == SkinsSortMode::price && x->normalCurrencyWorth != y->normalCurrencyWorth)
                return x->normalCurrencyWorth < y->normalCurrencyWorth;
            return x->skinName < y->skinName;
        });
    Show(3);
    ScrollToTop(s_ScrollRect.Get());
}

// The index counts within the selected case, so selectedCaseIndex must still be the case the skin
// cards were made from.
void CaseUI::InspectPreviewSkinUI(int skinIndex) {
    const CaseObject* box = CaseAt(selectedCaseIndex);
    if (!box || skinIndex < 0 || skinIndex >= static_cast<int>(box->skins.size())) return;
    const Skin& skin = box->skins[static_cast<size_t>(skinIndex)];
    RarityManager* rarities = RarityManager::instance();
    sf::Color colour = TierColour(skin.rarityIndex);
    if (sf::Text* t = is_NameText.Get()) t->text = "Inspecting <i>" + skin.skinName + "</i> Skin";
    if (sf::CornerGradient* g = is_RarityGradient.Get()) g->topLeft = colour;
    if (sf::Outline* o = is_RarityOutline.Get()) o->effectColor = colour;
    if (sf::Image* im = is_IconImage.Get())
        im->sprite.texture = CasePicture(context(), skin.iconSprite);
    if (sf::Text* t = is_RarityText.Get())
        t->text = rarities ? rarities->GetRarityName(skin.rarityIndex) : "";
    if (sf::Text* t = is_WorthText.Get())
        t->text = "$" + sf::FormatFixed(skin.normalCurrencyWorth, 2);
    Show(4);
}

void CaseUI::Spin() {
    GameLogic* game = GameLogic::instance();
    if (!game) return;
    // GameLogic::Spin takes no argument, so the chosen case has to be stored before the call.
    game->currentCaseIndex = selectedCaseIndex;
    game->Spin();
}

void ThisCaseUI::InspectCase() {
    if (CaseUI* shop = CaseUI::instance()) {
        // Stored before the panel is built, because InspectCaseUI reads the case from here.
        shop->selectedCaseIndex = caseIndex;
        shop->InspectCaseUI();
    }
}

void ThisPreviewSkinUI::PreviewSkin() {
    // Unlike a case, the tapped skin is passed straight on and not remembered by the shop.
    if (CaseUI* shop = CaseUI::instance()) shop->InspectPreviewSkinUI(skinIndex);
}
