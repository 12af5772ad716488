// The case screen over a small catalogue, with the meta game's managers and the save file:
// "Paid" (price 10: skins "x" of tier 0 and "y" of tier 1), "Gift" (free: the pistol skin
// "z", worn on the real USP materials) and "Empty" (no skins). Tier weights are 1 and 3.
#pragma once

#include <memory>

#include "app/CaseScreen.h"
#include "cases/CaseUI.h"
#include "cases/GameLogic.h"
#include "cases/InventoryManager.h"
#include "cases/InventoryUI.h"
#include "cases/RarityManager.h"
#include "platform/engine/Random.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "services/UIManager.h"
#include "tests/services/SaveScene.h"

namespace sf::test {

inline CaseList ShopCatalogue() {
    CaseObject paid;
    paid.caseName = "Paid";
    paid.normalCurrencyOpenCost = 10;
    paid.skins.resize(2);
    paid.skins[0].skinName = "x";
    paid.skins[0].normalCurrencyWorth = 2.5f;
    paid.skins[0].rarityIndex = 0;
    paid.skins[1].skinName = "y";
    paid.skins[1].normalCurrencyWorth = 7;
    paid.skins[1].rarityIndex = 1;
    CaseObject gift;
    gift.caseName = "Gift";
    gift.free = true;
    gift.normalCurrencyOpenCost = 3;
    gift.skins.resize(1);
    Skin& z = gift.skins[0];
    z.skinName = "z";
    z.normalCurrencyWorth = 1;
    z.weaponSabit = "materials/usp";
    z.weaponSabitTR = "materials/usp_tp";
    z.weaponDeisen = "textures/usp_latte_art";
    z.weaponOrjin = "textures/usp_default";
    z.weaponDeisenTR = "textures/usp_tp_default";
    CaseObject empty;
    empty.caseName = "Empty";
    return {paid, gift, empty};
}

struct CaseScreenScene : SaveScene {
    explicit CaseScreenScene(const std::filesystem::path& folder, int inventoryMax = 5)
        : SaveScene(folder, ShopCatalogue()) {
        context->AddService<Renderer>(*context, std::make_unique<NullRenderBackend>());
        Node* node = context->world.Find("Managers");
        node->AddComponent<RarityManager>()->raritys = {{"Common", {0.7f, 0.7f, 0.7f, 1}, 1, "c"},
                                                        {"Rare", {0.3f, 0.4f, 1, 1}, 3, "r"}};
        node->AddComponent<InventoryManager>()->inventoryMaxSize = inventoryMax;
        Start();
        app::BuildCaseScreen(*context);
        // Past the inventory's first load, a quarter of a second in.
        runner->StepFrames(20, 0.02f);
        shop = CaseUI::instance();
        game = GameLogic::instance();
        inventory = InventoryUI::instance();
        screens = context->world.FindComponent<UIManager>();
        context->random.Seed(7);
    }
    int IndexOf(const std::string& caseName) const {
        for (size_t i = 0; i < cases->casesData.size(); ++i)
            if (cases->casesData[i].caseName == caseName) return static_cast<int>(i);
        return -1;
    }
    int& Owned(const std::string& caseName, const std::string& skinName) {
        int i = IndexOf(caseName);
        auto& skins = cases->casesData[static_cast<size_t>(i)].skins;
        for (size_t j = 0; j < skins.size(); ++j)
            if (skins[j].skinName == skinName)
                return cases->casesSaveData[static_cast<size_t>(i)].skins[j].amountOwned;
        static int none = -1;
        return none;
    }
    void Inspect(const std::string& caseName) {
        shop->selectedCaseIndex = IndexOf(caseName);
        shop->InspectCaseUI();
    }
    // Opens the case and steps until the result panel shows (at most `seconds`).
    bool OpenToResult(const std::string& caseName, float seconds = 12) {
        Inspect(caseName);
        shop->Spin();
        for (float t = 0; t < seconds && !game->prizePending(); t += 0.05f)
            runner->Step(0.05f);
        return game->prizePending();
    }
    float SavedBalance() const { return FileRecord().currencyManagerSaveData.normalCurrency; }

    CaseUI* shop = nullptr;
    GameLogic* game = nullptr;
    InventoryUI* inventory = nullptr;
    UIManager* screens = nullptr;
};

}  // namespace sf::test
