// Opening a case: the weighted draw, what is charged and saved, the reel's layout and where
// it stops, the result panel, and a process killed while the reel turns.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "cases/ThisSkinGame.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/cases/CaseScreenScene.h"

namespace sf::test {
namespace {

// Runs case openings against a live case screen and checks both the managers in memory and the
// record in the save file. A test picks a case through currentCaseIndex or through the shop,
// starts Spin, and steps the runner until prizePending says the result is up; SaveSkin or SellSkin
// then answers the prize. The price is taken when the reel starts and the prize is booked later,
// so balance and owned counts are checked separately. The folder is declared before the scene
// because the scene needs its path during construction.
struct CaseOpeningTest : ::testing::Test {
    TempFolder folder;
    CaseScreenScene scene{folder.path()};
};

TEST_F(CaseOpeningTest, WeightsOneAndThreeDrawTheFirstSkinAQuarterOfTheTime) {
    scene.game->currentCaseIndex = scene.IndexOf("Paid");
    const int draws = 8000;
    int first = 0;
    for (int k = 0; k < draws; ++k)
        first += scene.game->GetSkin() == 0 ? 1 : 0;
    // Chi-square with one degree of freedom; 10.83 is the 0.1 % bound.
    double e0 = draws * 0.25, e1 = draws * 0.75;
    // Weights 1 and 3 give 2000 and 6000 expected draws, so a count that is off by d yields d * d
    // / 1500: 2100 gives 6.67 and passes, 2130 gives 11.27 and fails. Counts from 1873 to 2127 get
    // through.
    double chi =
        (first - e0) * (first - e0) / e0 + (draws - first - e1) * (draws - first - e1) / e1;
    EXPECT_LT(chi, 10.83) << first << " of " << draws;
    EXPECT_GT(first, 0);
}

TEST_F(CaseOpeningTest, FreeCasesCostNothingPaidOnesNeedTheBalanceAndEmptyOnesNeverOpen) {
    struct Row {
        const char* box;
        float balance;
        bool opens;
        float after;
    };
    // Gift has a stored price of 3, yet opens at balance 0 because it is marked free. Paid opens
    // at exactly 10 but not one cent below, and Empty is refused for its lack of skins, not for
    // money.
    const Row rows[] = {
        {"Gift", 0, true, 0},          {"Paid", 10, true, 0},    {"Paid", 25, true, 15},
        {"Paid", 9.99f, false, 9.99f}, {"Empty", 50, false, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.box) + " at " + std::to_string(r.balance));
        scene.game->StopAllRoutines();
        scene.currency->normalCurrency = r.balance;
        // A refused opening must leave the file as it was, so the file first needs this row's
        // balance; without it the 9.99 row would read the 15 left by the row before.
        scene.save->Save();
        // Menu 2 is the case's inspect panel and 9 the reel. Starting from 2 lets the last check
        // show whether this row's Spin changed the screen.
        scene.screens->ChangeUI(2, false);
        scene.game->currentCaseIndex = scene.IndexOf(r.box);
        EXPECT_EQ(scene.game->Spin(), r.opens);
        EXPECT_FLOAT_EQ(scene.currency->normalCurrency, r.after);
        // The charge is on disk before the reel turns.
        EXPECT_FLOAT_EQ(scene.SavedBalance(), r.after);
        EXPECT_EQ(scene.screens->selectedMenu, r.opens ? 9 : 2);
    }
}

TEST_F(CaseOpeningTest, TheReelLaysOutThirtyCardsAndStopsOnTheTwentyFifth) {
    scene.currency->normalCurrency = 100;
    scene.game->currentCaseIndex = scene.IndexOf("Paid");
    ASSERT_TRUE(scene.game->Spin());
    Node* reel = scene.game->skinsLayout.Get();
    std::vector<Node*> shown;
    for (Node* card : reel->children())
        if (card->activeSelf()) shown.push_back(card);
    ASSERT_EQ(shown.size(), 30u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_FLOAT_EQ(shown[i]->GetComponent<RectTransform>()->anchoredPosition.x, 4.5f * i);
    Node* winner = scene.game->es_GameObject.Get();
    ASSERT_EQ(winner, shown[24]);
    EXPECT_FLOAT_EQ(winner->GetComponent<RectTransform>()->anchoredPosition.x, 108);
    // The stop brings a point of the winning card's picture under the marker at x = 0.
    Rect r = winner->GetComponent<RectTransform>()->rect();
    // The reel moves left, so its end position is negative and -end is the point of the row that
    // lies under the marker. It may be any point across the card, so a range around 24 * 4.5 = 108
    // is checked, not one value.
    float end = scene.game->skinsHolderEndPosition.x;
    EXPECT_GE(-end, 108 + r.xMin());
    EXPECT_LE(-end, 108 + r.xMax());
}

TEST_F(CaseOpeningTest, TheScrollEndsAtTheStopPastTheCurveOrAfterEightSeconds) {
    struct Row {
        const char* what;
        EasingCurve curve;
        float duration;
        float minSeconds, maxSeconds;  // until the result, the pause of 0.5 s included
        bool atStop;
    };
    // A line from 0 to 0.5 never reaches the stop, so the 8 s limit ends it, and the pause makes
    // that 8.5 s. A line from 0 to 2 passes 1 halfway through its 2 s, giving 1 + 0.5 = 1.5 s.
    const Row rows[] = {
        {"reaches the stop", EasingCurve::EaseOut(3), 2, 2.4f, 2.8f, true},
        {"never gets there", EasingCurve::Linear(0, 0, 1, 0.5f), 2, 8.4f, 8.8f, false},
        {"overshoots past 1", EasingCurve::Linear(0, 0, 1, 2), 2, 1.4f, 1.8f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        scene.game->animationCurve = r.curve;
        scene.game->transitionDuration = r.duration;
        scene.game->timeToWaitAtEnd = 0.5f;
        scene.currency->normalCurrency = 100;
        scene.game->currentCaseIndex = scene.IndexOf("Gift");
        ASSERT_TRUE(scene.game->Spin());
        float t = 0;
        while (!scene.game->prizePending() && t < 20) {
            scene.runner->Step(0.02f);
            t += 0.02f;
        }
        EXPECT_GE(t, r.minSeconds);
        EXPECT_LE(t, r.maxSeconds);
        // Compared exactly: a reel that overshoots has to be set on the stop, not left near it.
        EXPECT_EQ(scene.game->ReelPosition() == scene.game->skinsHolderEndPosition, r.atStop);
        EXPECT_EQ(scene.screens->selectedMenu, 10);
        // Answers the prize, since one left pending would be kept by the next row's Spin.
        scene.game->SellSkin();
    }
}

TEST_F(CaseOpeningTest, EachCardTicksOnceAsItPassesTheMarker) {
    int ticks = 0;
    AudioManager::Sound tick;
    tick.soundName = "GameScroll";
    scene.audio->sounds.push_back(tick);
    scene.game->transitionDuration = 3;
    scene.game->currentCaseIndex = scene.IndexOf("Gift");
    ASSERT_TRUE(scene.game->Spin());
    std::vector<ThisSkinGame*> cards;
    for (Node* card : scene.game->skinsLayout.Get()->children())
        if (card->activeSelf()) cards.push_back(card->GetComponent<ThisSkinGame>());
    std::vector<bool> was(cards.size(), false);
    std::vector<int> entries(cards.size(), 0);
    for (int f = 0; f < 400 && !scene.game->prizePending(); ++f) {
        scene.runner->Step(0.02f);
        for (size_t i = 0; i < cards.size(); ++i) {
            bool over = cards[i]->overSelector();
            // The first frame only records the state: `was` starts all false, so a card already
            // over the marker at the start would otherwise count as an entry.
            if (over && !was[i] && f > 0) ++entries[i];
            was[i] = over;
        }
    }
    // Cards 1 to 24 come over the marker once each; none of them twice.
    for (size_t i = 1; i <= 24; ++i)
        EXPECT_EQ(entries[i], 1) << "card " << i;
    for (int e : entries)
        ticks += e;
    // Cards 1 to 24 make up this total by themselves, so it also shows that card 0 and the five
    // cards after the winner had no entry.
    EXPECT_EQ(ticks, 24);
}

TEST_F(CaseOpeningTest, TheResultPanelSaysWhatWasWonAndKeepsOrSellsItOnce) {
    scene.currency->normalCurrency = 20;
    scene.game->transitionDuration = 0.5f;
    ASSERT_TRUE(scene.OpenToResult("Paid"));
    // The draw may give either skin, so the expected texts follow from the one that came: x is
    // tier 0, Common, worth 2.50; y is tier 1, Rare, worth 7.00.
    const Skin& prize = scene.cases->casesData[static_cast<size_t>(scene.IndexOf("Paid"))]
                            .skins[static_cast<size_t>(scene.game->endingSkinIndex)];
    EXPECT_EQ(scene.game->es_NameText.Get()->text, "You got a <i>" + prize.skinName + "</i>");
    EXPECT_EQ(scene.game->es_RarityText.Get()->text, prize.skinName == "x" ? "Common" : "Rare");
    EXPECT_EQ(scene.game->es_WorthText.Get()->text, prize.skinName == "x" ? "$2.50" : "$7.00");
    EXPECT_TRUE(scene.game->es_SaveButton.Get()->interactable);
    // Only the first answer counts: a second keep would make the count 2, and the sale would add
    // the skin's worth to the 20 - 10 = 10 left.
    scene.game->SaveSkin();
    scene.game->SaveSkin();
    scene.game->SellSkin();
    EXPECT_EQ(scene.Owned("Paid", prize.skinName), 1);
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 10);
    EXPECT_EQ(scene.screens->selectedMenu, 2);
    SaveData saved = scene.FileRecord();
    EXPECT_FLOAT_EQ(saved.currencyManagerSaveData.normalCurrency, 10);

    ASSERT_TRUE(scene.OpenToResult("Gift"));
    // Gift costs nothing and z is worth 1, so one sale gives 10 + 1 = 11; a second payment would
    // give 12.
    scene.game->SellSkin();
    scene.game->SellSkin();
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 11);
    EXPECT_EQ(scene.Owned("Gift", "z"), 0);
}

TEST(CaseOpeningFullInventoryTest, KeepIsOffAndTheShopShowsTheNotice) {
    TempFolder folder;
    CaseScreenScene scene(folder.path(), 2);
    scene.Owned("Paid", "x") = 2;
    scene.Inspect("Gift");
    EXPECT_TRUE(scene.shop->ic_InventoryFullPanel.Get()->activeSelf());
    EXPECT_TRUE(scene.shop->ic_OpenButton.Get()->interactable);
    ASSERT_TRUE(scene.OpenToResult("Gift"));
    EXPECT_FALSE(scene.game->es_SaveButton.Get()->interactable);
    // With two copies in an inventory of 2 there is no room, so the call is refused and the prize
    // stays pending for the sale below.
    scene.game->SaveSkin();
    EXPECT_EQ(scene.Owned("Gift", "z"), 0);
    EXPECT_TRUE(scene.game->prizePending()) << "the prize can still be sold";
    scene.game->SellSkin();
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 100 + 1);
}

TEST_F(CaseOpeningTest, APrizeLeftUnansweredIsKeptWhenTheNextOpeningStartsOrTheScreenGoes) {
    struct Row {
        const char* how;
        bool toResult;
        bool leaveScreen;
    };
    const Row rows[] = {{"leaving mid-reel", false, true},
                        {"leaving the result", true, true},
                        {"opening again from the result", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        TempFolder f;
        CaseScreenScene s(f.path());
        s.game->transitionDuration = 0.3f;
        if (r.toResult) {
            ASSERT_TRUE(s.OpenToResult("Paid"));
        } else {
            s.Inspect("Paid");
            s.shop->Spin();
            // Three steps are 0.06 s of a 0.3 s scroll, so the screen goes while the reel still
            // turns.
            s.runner->StepFrames(3, 0.02f);
        }
        if (r.leaveScreen) {
            s.context->world.Destroy(s.context->world.Find("CaseScreen"));
            s.runner->Step(0.02f);
        } else {
            // Gift is free, so the balance stays at 100 - 10 = 90 in this row too, and its own
            // prize is still unanswered and not yet owned.
            s.Inspect("Gift");
            s.shop->Spin();
        }
        EXPECT_EQ(s.Owned("Paid", "x") + s.Owned("Paid", "y"), 1);
        SaveData saved = s.FileRecord();
        int owned = 0;
        for (const auto& entry : saved.caseManagerSaveData.casesSaveData)
            for (const auto& skin : entry.skins)
                owned += skin.amountOwned;
        EXPECT_EQ(owned, 1) << "and it is saved";
        EXPECT_FLOAT_EQ(saved.currencyManagerSaveData.normalCurrency, 90);
    }
}

// A process killed while its reel turns leaves the price paid and no prize; one killed after
// keeping leaves exactly one copy. Neither refunds nor duplicates on the next start.
TEST(CaseOpeningKillTest, AKillDuringTheReelNeverRefundsOrDuplicates) {
    struct Row {
        const char* when;
        bool keepFirst;
        float balance;
        int owned;
    };
    for (const Row& r : {Row{"mid-reel", false, 90, 0}, Row{"after keeping", true, 90, 1}}) {
        SCOPED_TRACE(r.when);
        TempFolder folder;
        // The child plays and dies; the parent builds its scene on the same folder only after
        // waitpid, so two scenes do not use the save file at once.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CaseScreenScene scene(folder.path());
            scene.game->transitionDuration = 0.3f;
            if (r.keepFirst) {
                if (scene.OpenToResult("Paid")) scene.game->SaveSkin();
            } else {
                // Five steps are 0.1 s into a 0.3 s scroll, when the price of 10 is on disk and
                // the prize is not. Unlike leaving the screen, SIGKILL runs no destructor that
                // could still keep the prize.
                scene.Inspect("Paid");
                scene.shop->Spin();
                scene.runner->StepFrames(5, 0.02f);
            }
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // An ordinary exit would mean that the child ended without reaching its kill, and the
        // folder would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));
        CaseScreenScene after(folder.path());
        EXPECT_FLOAT_EQ(after.currency->normalCurrency, r.balance);
        EXPECT_EQ(after.Owned("Paid", "x") + after.Owned("Paid", "y"), r.owned);
    }
}

}  // namespace
}  // namespace sf::test
