// The advertising stand-in: loads answer after their delay with fill or failure as scripted,
// shows open the placeholder, the close button comes when allowed, rewards need the whole
// video, and a dropped handle hears nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdHandles.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/render/Canvas2D.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// Scripts the advert service through its settings, then steps frames and compares what the ad
// handles report. Handlers set by Listen append to `events` under the handle's label, so one list
// shows which callbacks ran and in what order. Time moves only when the runner is stepped, so each
// test steps past a delay before it expects the answer. The overlay test builds its own device,
// because it also needs a Gui to ask about the pointer.
struct AdServiceTest : ::testing::Test, TestDevice {
    ads::AdService& service = ads::AdService::Of(*ctx);
    std::vector<std::string> events;

    // Rounds up to whole 0.1 s frames. The 1e-4 margin stops float rounding from adding a frame:
    // Seconds(0.3f) steps exactly three times.
    void Seconds(float s) {
        for (float t = 0; t + 1e-4f < s; t += 0.1f)
            runner->Step(0.1f);
    }
    template <typename Ad>
    void Listen(Ad& ad, const std::string& who) {
        // `who` is captured by copy, because the handlers run long after Listen has returned.
        ad.OnAdLoaded() = [this, who] { events.push_back(who + " loaded"); };
        ad.OnAdFailedToLoad() = [this, who](const std::string& m) {
            events.push_back(who + " failed: " + m);
        };
        ad.OnAdOpening() = [this, who] { events.push_back(who + " opening"); };
        ad.OnAdClosed() = [this, who] { events.push_back(who + " closed"); };
    }
};

TEST_F(AdServiceTest, LoadsAnswerAfterTheirDelayWithFillOrTheScriptedFailure) {
    struct Row {
        bool fill;
        std::string event;
    };
    for (const Row& r : {Row{true, "i loaded"}, Row{false, "i failed: nothing to show"}}) {
        events.clear();
        service.settings.fill = r.fill;
        service.settings.loadFailMessage = "nothing to show";
        service.settings.loadSeconds = 0.5f;
        ads::InterstitialAd ad(*ctx, "unit-i");
        Listen(ad, "i");
        ad.LoadAd({});
        // 0.3 s is short of the 0.5 s load delay, so nothing may be heard yet; the next 0.4 s
        // brings the total to 0.7 s, past it.
        Seconds(0.3f);
        EXPECT_TRUE(events.empty());
        Seconds(0.4f);
        EXPECT_EQ(events, std::vector<std::string>{r.event});
        EXPECT_EQ(ad.IsLoaded(), r.fill);
    }
}

TEST_F(AdServiceTest, AnInterstitialClosesOnlyAfterItsDelayAndShowsOnce) {
    service.settings.loadSeconds = 0;
    service.settings.closeAfterSeconds = 3;
    ads::InterstitialAd ad(*ctx, "unit-i");
    Listen(ad, "i");
    ad.Show();
    EXPECT_FALSE(service.showing()) << "not loaded yet";
    ad.LoadAd({});
    // Even with a delay of zero, a frame is stepped before the load is expected to have answered.
    runner->Step(0.1f);
    ad.Show();
    EXPECT_TRUE(service.showing());
    EXPECT_EQ(service.shownUnit(), "unit-i");
    // 2 s is below the 3 s close delay, so Close must refuse and leave the advert up; another 1.2
    // s makes 3.2 s.
    Seconds(2);
    EXPECT_FALSE(service.closeAvailable());
    EXPECT_FALSE(service.Close());
    Seconds(1.2f);
    EXPECT_TRUE(service.Close());
    EXPECT_FALSE(service.showing());
    // No new LoadAd came before this Show, so it must open nothing; the event list below therefore
    // holds a single "i opening".
    ad.Show();
    EXPECT_FALSE(service.showing()) << "a shown advert is spent";
    EXPECT_EQ(events, (std::vector<std::string>{"i loaded", "i opening", "i closed"}));
}

TEST_F(AdServiceTest, ARewardNeedsTheWholeVideo) {
    service.settings.loadSeconds = 0;
    service.settings.rewardAfterSeconds = 5;
    // With the reward due at 5 s, 2 s is an early exit and 5.5 s a full view.
    for (float watched : {2.0f, 5.5f}) {
        SCOPED_TRACE(watched);
        events.clear();
        ads::RewardedAd ad(*ctx, "unit-r");
        Listen(ad, "r");
        ad.OnUserEarnedReward() = [this](const ads::Reward& r) {
            events.push_back("reward " + r.type);
        };
        ad.LoadAd({});
        runner->Step(0.1f);
        ad.Show();
        EXPECT_TRUE(service.closeAvailable()) << "a rewarded advert can be left at once";
        Seconds(watched);
        EXPECT_TRUE(service.Close());
        std::vector<std::string> expected = {"r loaded", "r opening"};
        // The reward has to be heard after the opening and before the closing, and only in the 5.5
        // s run.
        if (watched > 5) expected.push_back("reward coins");
        expected.push_back("r closed");
        EXPECT_EQ(events, expected);
    }
}

TEST_F(AdServiceTest, ADroppedHandleHearsNothingAndAFailedShowIsReported) {
    service.settings.loadSeconds = 0.2f;
    {
        // The inner scope destroys the handle while its 0.2 s load is pending; the 0.5 s stepped
        // afterwards passes the moment of the answer.
        auto ad = std::make_unique<ads::InterstitialAd>(*ctx, "gone");
        Listen(*ad, "gone");
        ad->LoadAd({});
    }
    Seconds(0.5f);
    EXPECT_TRUE(events.empty());

    service.settings.failToShow = true;
    service.settings.showFailMessage = "broken";
    ads::RewardedAd ad(*ctx, "unit-r");
    std::string failed;
    ad.OnAdFailedToShow() = [&](const std::string& m) { failed = m; };
    ad.LoadAd({});
    Seconds(0.3f);
    ad.Show();
    // No frame runs between Show and this check, so the message must arrive during Show itself.
    EXPECT_EQ(failed, "broken");
    EXPECT_FALSE(service.showing());
}

TEST(AdOverlayTest, ThePlaceholderCoversTheScreenAndTakesThePointerUntilClosed) {
    TestDevice device;
    Canvas2D canvas;
    PointerFeed feed;
    Gui& gui = device.ctx->AddService<Gui>(*device.ctx, canvas, feed);
    ads::AdService& service = ads::AdService::Of(*device.ctx);
    service.settings.loadSeconds = 0;
    service.settings.closeAfterSeconds = 1;
    device.ctx->world.CreateNode("Overlay")->AddComponent<ads::AdOverlay>();
    ads::InterstitialAd ad(*device.ctx, "unit-i");
    ad.LoadAd({});
    device.runner->Step(0.1f);
    device.runner->Step(0.1f);
    EXPECT_FALSE(gui.IsPointerOverGui({500, 300}));
    ad.Show();
    device.runner->Step(0.1f);
    device.runner->Step(0.1f);
    EXPECT_TRUE(gui.IsPointerOverGui({500, 300}));
    // A second point near the left edge shows that more than the middle of the screen is covered.
    EXPECT_TRUE(gui.IsPointerOverGui({10, 440}));
    // Twelve more frames add 1.2 s, past the 1 s close delay, so Close is accepted.
    for (int i = 0; i < 12; ++i)
        device.runner->Step(0.1f);
    ASSERT_TRUE(service.Close());
    device.runner->Step(0.1f);
    device.runner->Step(0.1f);
    EXPECT_FALSE(gui.IsPointerOverGui({500, 300}));
}

}  // namespace
}  // namespace sf::test
