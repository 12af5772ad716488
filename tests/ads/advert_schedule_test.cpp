// The advert manager over the stand-in: an interstitial every so many case openings, the
// counter saved, and rewarded adverts whose coins are paid once per watched advert.
#include <gtest/gtest.h>

#include "platform/ads/AdService.h"
#include "platform/engine/Node.h"
#include "services/MobileAds.h"
#include "tests/services/SaveScene.h"

namespace sf::test {
namespace {

// Joins the advert manager and MobileAds in a scene that saves to a temporary folder, then checks
// when adverts open, what they pay and what reaches the file. The constructor does the wiring and
// runs two frames, so tests begin with the first loads answered. Watch plays one rewarded advert
// from opening to closing, and the panel's active state tells whether a reward was granted.
struct AdvertScheduleTest : ::testing::Test {
    TempFolder folder;
    SaveScene scene{folder.path()};
    MobileAds* mobile = nullptr;
    ads::AdService* service = nullptr;
    Node* panel = nullptr;

    AdvertScheduleTest() {
        service = &ads::AdService::Of(*scene.context);
        service->settings.loadSeconds = 0;
        Node* node = scene.context->world.CreateNode("Ads");
        mobile = node->AddComponent<MobileAds>();
        // The manager and MobileAds refer to each other; both links and the panel are set before
        // scene.Start(), so they are in place when the scene begins to run.
        mobile->aD = scene.ad;
        scene.ad->adsObject = node;
        panel = scene.context->world.CreateNode("RewardPanel");
        panel->SetActive(false);
        scene.ad->showReward = panel;
        scene.Start();
        Frames(2);
    }
    void Frames(int n) { scene.runner->StepFrames(n, 0.05f); }
    void Watch(float seconds) {
        scene.ad->ShowRewardedAd();
        ASSERT_TRUE(service->showingRewarded());
        // Plays at least `seconds` in 0.05 s frames; the caller's choice of time decides whether
        // the reward is reached before Close.
        for (float t = 0; t < seconds; t += 0.05f)
            Frames(1);
        ASSERT_TRUE(service->Close());
        Frames(1);
    }
};

TEST_F(AdvertScheduleTest, WithAdvertsOffNothingShowsAndNothingCounts) {
    for (int k = 0; k < 5; ++k)
        scene.ad->PlayAdvertisement("");
    EXPECT_EQ(scene.ad->playedGames, 0);
    EXPECT_FALSE(service->showing());
}

TEST_F(AdvertScheduleTest, EveryThirdOpeningShowsOrRequestsAnInterstitial) {
    scene.ad->enableAdvertisements = true;
    scene.ad->howOftenToPlayAdvertisement = 3;
    std::vector<bool> shown;
    for (int opening = 1; opening <= 9; ++opening) {
        scene.ad->PlayAdvertisement("");
        shown.push_back(service->showing());
        if (service->showing()) {
            // Showing the advert resets the counter from the third opening to 0, and the saved
            // file must already agree.
            EXPECT_EQ(scene.ad->playedGames, 0);
            EXPECT_EQ(scene.FileRecord().adManagerSaveData.playedGames, 0);
            // Without the close delay the advert can be closed at once; left open, it would still
            // count as shown at the fourth opening.
            service->settings.closeAfterSeconds = 0;
            service->Close();
        }
        Frames(1);
        if (opening == 2) {
            EXPECT_EQ(scene.ad->playedGames, 2);
        }
    }
    // The closed advert is not replaced: the sixth opening only asks for the next one.
    EXPECT_EQ(shown,
              (std::vector<bool>{false, false, true, false, false, false, false, false, true}));
}

TEST_F(AdvertScheduleTest, AWatchedAdvertPaysTwoCoinsOnceAndEachRewardIsSaved) {
    scene.currency->normalCurrency = 10;
    scene.ad->OdulAdsCoin();
    EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 10) << "no advert watched yet";
    for (int reward = 1; reward <= 2; ++reward) {
        SCOPED_TRACE(reward);
        // The panel is hidden again so that the second round proves its own activation.
        panel->SetActive(false);
        Watch(service->settings.rewardAfterSeconds + 0.2f);
        EXPECT_TRUE(panel->activeSelf());
        scene.ad->OdulAdsCoin();
        // The repeated calls must pay nothing: the balance goes from 10 to 12 after the first
        // advert and to 14 after the second.
        scene.ad->OdulAdsCoin();
        scene.ad->OdulAdsCoin();
        EXPECT_FLOAT_EQ(scene.currency->normalCurrency, 10 + 2.0f * reward);
        EXPECT_FLOAT_EQ(scene.FileRecord().currencyManagerSaveData.normalCurrency,
                        10 + 2.0f * reward);
    }
}

TEST_F(AdvertScheduleTest, AnAdvertLeftEarlyOpensNoPanelAndLoadsTheNext) {
    // Kept only to compare addresses after the advert is closed; it is not dereferenced.
    const ads::RewardedAd* before = mobile->rewardedAd.get();
    Watch(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(scene.ad->adsRewardArmed());
    EXPECT_NE(mobile->rewardedAd.get(), before);
    // One more frame lets the replacement advert's zero-delay load answer.
    Frames(1);
    EXPECT_TRUE(mobile->rewardedAd->IsLoaded());
}

}  // namespace
}  // namespace sf::test
