// The case shop's and the inventory's panels: texts, buttons, sort orders with ties, selling,
// wearing and taking off.
#include <gtest/gtest.h>

#include "cases/CaseCards.h"
#include "cases/InventoryCard.h"
#include "cases/SkinWear.h"
#include "platform/engine/Node.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/cases/CaseScreenScene.h"

namespace sf::test {
namespace {

// Sets balances, owned counts and catalogue values directly, calls the shop's or the inventory's
// load and inspect methods, and reads back the cards, texts, buttons and open menu. Cards carry
// indices, not names, so Order turns each shown card into a name through a callable that looks it
// up in the catalogue. The inventory's wear and sell controls are read after RefreshInspectPanel,
// which brings them in line with the current state.
struct CaseScreensTest : ::testing::Test {
    TempFolder folder;
    CaseScreenScene scene{folder.path()};

    // Names of the shown cards under `layout`, in drawing order.
    template <typename Card, typename Name>
    std::vector<std::string> Order(Node* layout, Name name) {
        std::vector<std::string> out;
        // Inactive children and those without the wanted card type are passed over, so leftovers
        // in the layout do not disturb the order.
        for (Node* child : layout->children())
            if (child->activeSelf())
                if (Card* c = child->GetComponent<Card>()) out.push_back(name(*c));
        return out;
    }
    Material* UspMaterial(bool thirdPerson) {
        // These are the names that z carries in weaponSabit and weaponSabitTR. The returned
        // pointer is borrowed, not owned by the caller.
        return context()
            .GetService<Renderer>()
            ->FindMaterial(thirdPerson ? "materials/usp_tp" : "materials/usp")
            .get();
    }
    Context& context() { return *scene.context; }
};

TEST_F(CaseScreensTest, TheInspectPanelShowsThePriceAndOpensWhatTheBalanceCovers) {
    struct Row {
        const char* box;
        float balance;
        const char* cost;
        bool open;
    };
    // The word Free comes from the case's flag: Gift shows it in spite of a stored price of 3,
    // while Empty with a price of 0 shows $0.00. Empty stays shut at balance 99 because it has no
    // skins to draw.
    const Row rows[] = {{"Gift", 0, "Free", true},
                        {"Paid", 10, "$10.00", true},
                        {"Paid", 9.5f, "$10.00", false},
                        {"Empty", 99, "$0.00", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " at " + std::to_string(r.balance));
        scene.currency->normalCurrency = r.balance;
        scene.Inspect(r.box);
        EXPECT_EQ(scene.shop->ic_NameText.Get()->text,
                  std::string("Inspecting <i>") + r.box + "</i> Case");
        EXPECT_EQ(scene.shop->ic_CostText.Get()->text, r.cost);
        EXPECT_EQ(scene.shop->ic_OpenButton.Get()->interactable, r.open);
        EXPECT_FALSE(scene.shop->ic_InventoryFullPanel.Get()->activeSelf());
        EXPECT_EQ(scene.screens->selectedMenu, 2);
    }
}

TEST_F(CaseScreensTest, CasesAndSkinsSortByTheirModeWithNamesBreakingTies) {
    auto caseName = [&](const ThisCaseUI& c) {
        return scene.cases->casesData[static_cast<size_t>(c.caseIndex)].caseName;
    };
    // Prices: Empty 0, Gift 3 (free, sorted by its stored price), Paid 10.
    scene.shop->casesSortMode = CasesSortMode::price;
    scene.shop->LoadCasesUI();
    EXPECT_EQ(Order<ThisCaseUI>(scene.shop->c_Layout.Get(), caseName),
              (std::vector<std::string>{"Empty", "Gift", "Paid"}));
    // Paid now costs the same as Gift, so the name decides and Gift stays ahead. The cards are
    // laid out again from the changed catalogue by the next load.
    scene.cases->casesData[static_cast<size_t>(scene.IndexOf("Paid"))].normalCurrencyOpenCost = 3;
    scene.shop->LoadCasesUI();
    EXPECT_EQ(Order<ThisCaseUI>(scene.shop->c_Layout.Get(), caseName),
              (std::vector<std::string>{"Empty", "Gift", "Paid"}));
    scene.shop->casesSortMode = CasesSortMode::name;
    scene.shop->LoadCasesUI();
    EXPECT_EQ(Order<ThisCaseUI>(scene.shop->c_Layout.Get(), caseName),
              (std::vector<std::string>{"Empty", "Gift", "Paid"}));
    EXPECT_EQ(scene.screens->selectedMenu, 1);

    // Skins of "Paid": x (tier 0, 2.50) and y (tier 1, 7.00); then y made cheaper and common.
    int paid = scene.IndexOf("Paid");
    auto& skins = scene.cases->casesData[static_cast<size_t>(paid)].skins;
    auto skinName = [&](const ThisPreviewSkinUI& c) {
        return skins[static_cast<size_t>(c.skinIndex)].skinName;
    };
    scene.shop->selectedCaseIndex = paid;
    struct Row {
        SkinsSortMode mode;
        float yWorth;
        int yTier;
        std::vector<std::string> order;
    };
    // x stays at tier 0 and 2.50 throughout. The second and fourth rows give y the same tier or
    // worth, and x comes first by name. In the last row y is cheaper at 1 and still comes second,
    // so the name mode does not look at the price.
    const Row rows[] = {{SkinsSortMode::rarity, 7, 1, {"x", "y"}},
                        {SkinsSortMode::rarity, 7, 0, {"x", "y"}},
                        {SkinsSortMode::price, 1, 1, {"y", "x"}},
                        {SkinsSortMode::price, 2.5f, 1, {"x", "y"}},
                        {SkinsSortMode::name, 1, 0, {"x", "y"}}};
    for (const Row& r : rows) {
        skins[1].normalCurrencyWorth = r.yWorth;
        skins[1].rarityIndex = r.yTier;
        scene.shop->skinsSortMode = r.mode;
        scene.shop->LoadPreviewSkinsUI();
        EXPECT_EQ(Order<ThisPreviewSkinUI>(scene.shop->s_Layout.Get(), skinName), r.order)
            << static_cast<int>(r.mode) << " " << r.yWorth << " " << r.yTier;
    }
    EXPECT_EQ(scene.shop->s_CaseNameText.Get()->text, "<i>Paid</i> Skins");
    scene.shop->InspectPreviewSkinUI(0);
    EXPECT_EQ(scene.shop->is_NameText.Get()->text, "Inspecting <i>x</i> Skin");
    EXPECT_EQ(scene.shop->is_WorthText.Get()->text, "$2.50");
    EXPECT_EQ(scene.shop->is_RarityText.Get()->text, "Common");
    EXPECT_EQ(scene.screens->selectedMenu, 4);
}

TEST_F(CaseScreensTest, TheInventoryListsOwnedSkinsInEachSortMode) {
    scene.Owned("Paid", "x") = 3;
    scene.Owned("Paid", "y") = 1;
    scene.Owned("Gift", "z") = 3;
    auto name = [&](const ThisInventorySkinUI& c) {
        return scene.cases->casesData[static_cast<size_t>(c.caseIndex)]
            .skins[static_cast<size_t>(c.skinIndex)]
            .skinName;
    };
    // Worth: x 2.50, y 7, z 1; tiers: x 0, y 1, z 0; counts: x 3, y 1, z 3.
    const std::pair<SkinsSortMode, std::vector<std::string>> rows[] = {
        {SkinsSortMode::name, {"x", "y", "z"}},
        {SkinsSortMode::price, {"z", "x", "y"}},
        {SkinsSortMode::rarity, {"x", "z", "y"}},
        {SkinsSortMode::amount, {"y", "x", "z"}}};
    // Ties fall back to the name: x and z share tier 0, and both have 3 copies. By amount the
    // single y comes first, so that order is ascending like the price order 1, 2.50, 7.
    for (const auto& [mode, order] : rows) {
        scene.inventory->skinsSortMode = mode;
        scene.inventory->LoadInventoryUI();
        EXPECT_EQ(Order<ThisInventorySkinUI>(scene.inventory->s_Layout.Get(), name), order)
            << static_cast<int>(mode);
    }
    // The size counts copies, 3 + 1 + 3 = 7, not the three cards. Setting the counts directly goes
    // past the limit of 5, and the text shows the total uncapped.
    EXPECT_EQ(scene.inventory->s_InventorySizeText.Get()->text, "7/5");
    EXPECT_EQ(scene.screens->selectedMenu, 5);

    // A count of 0 means not owned: the entries stay in the save data, but no card is shown for
    // them.
    scene.Owned("Paid", "x") = scene.Owned("Paid", "y") = scene.Owned("Gift", "z") = 0;
    scene.inventory->LoadInventoryUI();
    EXPECT_TRUE(Order<ThisInventorySkinUI>(scene.inventory->s_Layout.Get(), name).empty());
    EXPECT_EQ(scene.inventory->s_InventorySizeText.Get()->text, "0/5");
}

TEST_F(CaseScreensTest, SellingIsBoundByTheOwnedCountAndPaysForWhatWasSold) {
    scene.Owned("Paid", "x") = 2;
    scene.currency->normalCurrency = 0;
    InventoryUI& inv = *scene.inventory;
    inv.InspectPreviewSkin(scene.IndexOf("Paid"), 0);
    EXPECT_EQ(inv.is_NameText.Get()->text, "Inspecting <i>x</i> Skin");
    EXPECT_EQ(inv.is_SkinWorthText.Get()->text, "$2.50");
    EXPECT_EQ(scene.screens->selectedMenu, 6);
    inv.RefreshInspectPanel();
    EXPECT_FALSE(inv.is_SellButton.Get()->interactable);
    EXPECT_FALSE(inv.is_DecreaseSellAmountButton.Get()->interactable);
    // Five presses against two owned copies: the amount stops at 2, where the button for more
    // turns off.
    for (int k = 0; k < 5; ++k)
        inv.IncreaseSellAmount();
    EXPECT_EQ(inv.currentSellAmount, 2) << "never past the owned count";
    inv.RefreshInspectPanel();
    EXPECT_FALSE(inv.is_IncreaseSellAmountButton.Get()->interactable);
    EXPECT_EQ(inv.is_SellAmountText.Get()->text, "2");
    // Lowers the amount from 2 to 1, so one copy goes for 2.50 and one is left.
    inv.DecreaseSellAmount();
    inv.SellSkins();
    EXPECT_EQ(scene.Owned("Paid", "x"), 1);
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 2.5f);
    EXPECT_EQ(inv.is_SkinAmountText.Get()->text, "1");
    // Whatever the amount says, no more than is owned goes, and nothing at 0.
    inv.currentSellAmount = 5;
    // The amount asks for 5 with one copy left: one is sold and the balance goes from 2.50 to
    // 5.00. Paying for five would make it 15.00.
    inv.SellSkins();
    EXPECT_EQ(scene.Owned("Paid", "x"), 0);
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 5);
    inv.SellSkins();
    EXPECT_EQ(scene.Owned("Paid", "x"), 0);
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 5);
    inv.RefreshInspectPanel();
    EXPECT_EQ(inv.currentSellAmount, 0);
    EXPECT_FALSE(inv.is_SellButton.Get()->interactable);
    // The test never calls Save here, so selling itself has to bring the new balance to the file.
    EXPECT_FLOAT_EQ(scene.SavedBalance(), 5);
}

TEST_F(CaseScreensTest, WearingRetexturesBothWeaponMaterialsUntilTakenOffOrSold) {
    scene.Owned("Gift", "z") = 3;
    InventoryUI& inv = *scene.inventory;
    inv.InspectPreviewSkin(scene.IndexOf("Gift"), 0);
    inv.RefreshInspectPanel();
    EXPECT_EQ(inv.is_WearText.Get()->text, "Wear");
    EXPECT_FALSE(inv.is_DefaultButton.Get()->node()->activeSelf());

    inv.WearSkin();
    // Both materials get the texture named in weaponDeisen, the third-person one as well. The
    // pointers are asserted first because name() is read through them.
    for (bool tp : {false, true}) {
        ASSERT_NE(UspMaterial(tp), nullptr);
        ASSERT_NE(UspMaterial(tp)->mainTexture, nullptr);
        EXPECT_EQ(UspMaterial(tp)->mainTexture->name(), "textures/usp_latte_art");
    }
    // A worn skin cannot be worn again: its button turns off, and the button for taking it off,
    // hidden until now, appears.
    inv.RefreshInspectPanel();
    EXPECT_EQ(inv.is_WearText.Get()->text, "Worn");
    EXPECT_FALSE(inv.is_WearButton.Get()->interactable);
    EXPECT_TRUE(inv.is_DefaultButton.Get()->node()->activeSelf());

    inv.DefaultSkin();
    // Taken off means no mainTexture at all, not the texture named in weaponOrjin.
    EXPECT_EQ(UspMaterial(false)->mainTexture, nullptr);
    EXPECT_EQ(UspMaterial(true)->mainTexture, nullptr);
    inv.RefreshInspectPanel();
    EXPECT_EQ(inv.is_WearText.Get()->text, "Wear");

    // Selling one of three copies of a worn skin takes it off.
    inv.WearSkin();
    // One press takes the sell amount to 1, so one copy is sold; the skin comes off although two
    // are still owned.
    inv.IncreaseSellAmount();
    inv.SellSkins();
    EXPECT_EQ(scene.Owned("Gift", "z"), 2);
    EXPECT_EQ(UspMaterial(false)->mainTexture, nullptr);
}

TEST_F(CaseScreensTest, ASkinWithoutWeaponMaterialsLeavesTheButtonsAndSkipsBadSelections) {
    scene.Owned("Paid", "x") = 1;
    InventoryUI& inv = *scene.inventory;
    inv.InspectPreviewSkin(scene.IndexOf("Paid"), 0);
    // A marker text: x names no weapon materials, so neither the refreshes nor WearSkin may write
    // the label, and the marker has to survive them.
    inv.is_WearText.Get()->text = "as it was";
    inv.RefreshInspectPanel();
    inv.WearSkin();
    inv.RefreshInspectPanel();
    EXPECT_EQ(inv.is_WearText.Get()->text, "as it was");
    EXPECT_FALSE(SkinWear::IsWorn(context(), scene.cases->casesData[0].skins[0]));
    // A selection that no longer exists is skipped, not read.
    for (auto [i, j] : {std::pair{-1, 0}, std::pair{0, 9}, std::pair{9, 0}}) {
        // The pairs are a case before the first, a skin past the end of its case, and a case past
        // the three in the catalogue. Setting the fields directly goes around InspectPreviewSkin.
        inv.selectedCaseIndex = i;
        inv.selectedSkinIndex = j;
        // An amount of 1 gives SellSkins something to sell, so the bad index has to be what stops
        // it.
        inv.currentSellAmount = 1;
        inv.RefreshInspectPanel();
        inv.SellSkins();
        inv.WearSkin();
    }
    EXPECT_EQ(scene.Owned("Paid", "x"), 1);
}

}  // namespace
}  // namespace sf::test
