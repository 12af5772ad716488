// Catalogue keys and order, the owned-skin count, the currency text and the catalogue file.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>
#include <set>

#include "cases/Catalogue.h"
#include "cases/CurrencyUI.h"
#include "cases/InventoryManager.h"
#include "cases/UniqueId.h"
#include "platform/engine/Paths.h"
#include "tests/services/SaveScene.h"

namespace sf::test {
namespace {

// Checks how catalogue names become IDs and how those IDs tie saved counts to cases and skins.
// SetData puts the catalogue and the saved list into one common order, LoadSaveData fits a stored
// list to that catalogue, and CountSkins and the currency texts read the resulting state. The last
// tests run ParseCatalogue on the shipped file, first as it is and then with one entry damaged at
// a time.
TEST(UniqueIdTest, IsPaddedBase64OfTheUtf8Name) {
    // Three bytes make four characters, and = fills up the last group: one byte gets two, two
    // bytes get one. Bytes count, not letters, so Café is 5 bytes long and ends in a single =.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "YWJj"},      {"", ""},
        {"a", "YQ=="},        {"ab", "YWI="},
        {"Café", "Q2Fmw6k="}, {"AK47 | Crème Brûlée", "QUs0NyB8IENyw6htZSBCcsO7bMOpZQ=="},
        {"日本", "5pel5pys"}};
    for (auto [name, id] : cases)
        EXPECT_EQ(UniqueIdOf(name), id) << name;
}

class CaseManagerTest : public ::testing::Test {
protected:
    // Constructed before the scene, which takes its path. Start is left to the tests, so one can
    // fill the lists by hand and call SetData itself.
    TempFolder folder;
    SaveScene scene{folder.path()};
};

TEST_F(CaseManagerTest, SortIsStableAndKeepsCatalogueAndCountsParallel) {
    // Two cases named alike share an ID; their order (told apart by price) must hold, and so
    // must the order of their saved entries.
    CaseList catalogue = SmallCatalogue();
    CaseObject twin = catalogue[0];
    catalogue[0].normalCurrencyOpenCost = 1;
    twin.normalCurrencyOpenCost = 2;
    catalogue.push_back(twin);
    scene.cases->casesData = catalogue;
    // The counts are all different, so one that lands on the wrong twin or skin shows up: 10 and
    // 20 are the y of the first and of the second twin.
    scene.cases->casesSaveData = {{"YWJj", {{"eQ==", 10}, {"eA==", 11}}},
                                  {"UQ==", {{"eg==", 12}}},
                                  {"YWJj", {{"eQ==", 20}, {"eA==", 21}}}};
    scene.cases->SetData();
    const CaseList& sorted = scene.cases->casesData;
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].caseName, "Q");
    EXPECT_EQ(sorted[1].normalCurrencyOpenCost, 1);
    EXPECT_EQ(sorted[2].normalCurrencyOpenCost, 2);
    EXPECT_EQ(sorted[1].skins[0].skinName, "x");
    EXPECT_EQ(scene.cases->casesSaveData,
              (std::vector<CaseSaveData>{{"UQ==", {{"eg==", 12}}},
                                         {"YWJj", {{"eA==", 11}, {"eQ==", 10}}},
                                         {"YWJj", {{"eA==", 21}, {"eQ==", 20}}}}));

    // A second call changes nothing, even after the lists were disturbed.
    std::swap(scene.cases->casesData[0], scene.cases->casesData[1]);
    // The swap put abc in front and it stays there; sorting again would bring Q back to the front.
    scene.cases->SetData();
    EXPECT_EQ(scene.cases->casesData[0].caseName, "abc");
}

TEST_F(CaseManagerTest, LoadedListOfAnotherShapeLinesUpWithTheCatalogue) {
    scene.Start();
    SaveData record;
    // Reordered, one unknown case, one case missing, a negative count from a damaged file.
    record.caseManagerSaveData.casesSaveData = {{"Z29uZQ==", {{"eA==", 9}}},
                                                {"YWJj", {{"eQ==", -4}, {"eA==", 2}}}};
    // Entries are matched by ID, not by position: the unknown case is dropped, the missing Q gets
    // a count of 0, x keeps its 2 although it was stored second, and the -4 of y becomes 0.
    scene.cases->LoadSaveData(record);
    EXPECT_EQ(
        scene.cases->casesSaveData,
        (std::vector<CaseSaveData>{{"UQ==", {{"eg==", 0}}}, {"YWJj", {{"eA==", 2}, {"eQ==", 0}}}}));
}

TEST_F(CaseManagerTest, CountSkinsAddsEveryOwnedCount) {
    scene.Start();
    EXPECT_EQ(InventoryManager::CountSkins(), 0);
    scene.cases->casesSaveData[0].skins[0].amountOwned = 2;
    scene.cases->casesSaveData[1].skins[1].amountOwned = 3;
    EXPECT_EQ(InventoryManager::CountSkins(), 5);
    // A saved list shorter than the catalogue is read only as far as it goes.
    scene.cases->casesSaveData.pop_back();
    // Only Q's entry is left, so its 2 copies are the whole count although the catalogue still has
    // both cases.
    EXPECT_EQ(InventoryManager::CountSkins(), 2);
}

TEST_F(CaseManagerTest, CurrencyShowsTwoDecimalsInEveryText) {
    scene.Start();
    World& world = scene.context->world;
    auto* a = world.CreateNode("Top bar coins")->AddComponent<Text>();
    auto* b = world.CreateNode("Shop coins")->AddComponent<Text>();
    auto* ui = world.CreateNode("Coins")->AddComponent<CurrencyUI>();
    // The null stands in the middle, so the update has to pass over it to reach b.
    ui->normalCurrencyTexts = {a, nullptr, b};
    // 0.125 is exact in a float and therefore a true tie: it has to become 0.13, where rounding
    // halves to even would give 0.12.
    const std::pair<float, const char*> cases[] = {{0.0f, "0.00"},
                                                   {25.5f, "25.50"},
                                                   {12.5f, "12.50"},
                                                   {1234567.0f, "1234567.00"},
                                                   {0.125f, "0.13"}};
    for (auto [balance, text] : cases) {
        scene.currency->normalCurrency = balance;
        // The texts are read only after a frame has run, since that is when a new balance reaches
        // them.
        scene.runner->Step(0.016f);
        EXPECT_EQ(a->text, text);
        EXPECT_EQ(b->text, text);
    }
    // A text that went away with its screen is skipped; the others still update.
    world.Destroy(a->node());
    scene.runner->Step(0.016f);
    scene.currency->normalCurrency = 3;
    scene.runner->Step(0.016f);
    EXPECT_EQ(b->text, "3.00");
}

TEST(CatalogueFileTest, TheShippedCatalogueIsComplete) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(SITEFALL_SOURCE_DIR "/content/catalogue/catalogue.json", text));
    Catalogue cat;
    std::string error;
    ASSERT_TRUE(ParseCatalogue(text, cat, error)) << error;
    EXPECT_GE(cat.cases.size(), 6u);
    std::set<std::string> caseIds;
    for (const CaseObject& c : cat.cases) {
        EXPECT_GE(c.skins.size(), 6u) << c.caseName;
        EXPECT_LE(c.skins.size(), 12u) << c.caseName;
        EXPECT_TRUE(caseIds.insert(UniqueIdOf(c.caseName)).second) << c.caseName;
        // A new set for each case: two cases may hold a skin of the same name, but a repeat within
        // one case would give two saved entries the same key. For a repeat, insert returns false
        // in second.
        std::set<std::string> skinIds;
        for (const Skin& s : c.skins)
            EXPECT_TRUE(skinIds.insert(UniqueIdOf(s.skinName)).second) << s.skinName;
    }
    EXPECT_GT(cat.inventoryMaxSize, 0);
}

TEST(CatalogueFileTest, ABadEntryIsReportedWithItsPlace) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(SITEFALL_SOURCE_DIR "/content/catalogue/catalogue.json", text));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* place;
    };
    // Wrongly typed fields are errors with their place, never an exception.
    const Case cases[] = {
        {"rarity out of range", [](auto& j) { j["cases"][2]["skins"][1]["rarity"] = 99; },
         "cases[2].skins[1].rarity"},
        {"free as a text", [](auto& j) { j["cases"][1]["free"] = "yes"; }, "cases[1].free"},
        {"free as a number", [](auto& j) { j["cases"][0]["free"] = 1; }, "cases[0].free"},
        {"a colour channel as a text", [](auto& j) { j["cases"][0]["color"][1] = "red"; },
         "cases[0].color"},
        {"a skin name as a number", [](auto& j) { j["cases"][3]["skins"][0]["name"] = 5; },
         "cases[3].skins[0].name"},
        {"the weapon table as a list", [](auto& j) { j["weapons"] = nlohmann::json::array(); },
         "weapons"},
        {"a case as a text", [](auto& j) { j["cases"][4] = "case"; }, "cases[4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed afresh for each row, so the damage of one row does not carry over to the next.
        auto json = nlohmann::json::parse(text);
        c.damage(json);
        Catalogue cat;
        // A marker that the shipped file cannot supply, as its size is above 0. If it is still
        // there after the call, the failed parse did not write this field.
        cat.inventoryMaxSize = -1;
        std::string error;
        // Starts as true, so a call that throws before the assignment fails the check for false as
        // well.
        bool ok = true;
        EXPECT_NO_THROW(ok = ParseCatalogue(json.dump(), cat, error));
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_EQ(cat.inventoryMaxSize, -1) << "nothing is taken from a bad file";
    }
}

}  // namespace
}  // namespace sf::test
