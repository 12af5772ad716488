// The advertising stand-in: one per context. It answers loads of interstitial and rewarded
// adverts after a short delay, shows a loaded advert as a full-screen placeholder that the
// game draws (AdOverlay.h), and raises every event on the main thread during the frame. How it
// answers (fill, failures, timings) comes from AdSettings, so tests can script it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Subsystem.h"

namespace sf {
class Context;
}

namespace sf::ads {

struct AdSettings {
    // Loads succeed; when false every load fails with `loadFailMessage`.
    bool fill = true;
    std::string loadFailMessage = "No fill";
    // Seconds until a load answers.
    float loadSeconds = 0.5f;
    // A show fails with `showFailMessage` (rewarded adverts report it; interstitials log it).
    bool failToShow = false;
    std::string showFailMessage = "Show failed";
    // The placeholder's close button appears after this many seconds of an interstitial.
    float closeAfterSeconds = 3.0f;
    // A rewarded advert must run this long to earn its reward; closing earlier earns nothing.
    float rewardAfterSeconds = 5.0f;
    std::string rewardType = "coins";
    double rewardAmount = 1;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdRequest {};

class AdState;

class AdService : public Subsystem {
public:
    explicit AdService(Context& context) : context_(context) {}

    // The service of the current context, made on first use.
    static AdService& Of(Context& context);

    AdSettings settings;

    // Completes on the next frame; the result carries nothing the game needs.
    void Initialize(std::function<void()> done);
    bool initialized() const { return initialized_; }

    // The advert on screen, if any.
    bool showing() const { return static_cast<bool>(shown_); }
    bool showingRewarded() const;
    float shownSeconds() const { return shownSeconds_; }
    const std::string& shownUnit() const;
    // The placeholder's close button is there (interstitials after a few seconds, rewarded at
    // once: closing before the end forfeits the reward).
    bool closeAvailable() const;
    // Seconds left until the reward is earned (rewarded adverts), else 0.
    float rewardSecondsLeft() const;
    // The close button: ends the advert on screen; false when there is none or it is not yet
    // available.
    bool Close();

    // Used by the handles.
    void StartLoad(const std::shared_ptr<AdState>& ad);
    bool Show(const std::shared_ptr<AdState>& ad);

    void EndFrame() override;

private:
    struct Pending {
        std::weak_ptr<AdState> ad;
        float secondsLeft = 0;
    };
    Context& context_;
    bool initialized_ = false;
    std::function<void()> initDone_;
    bool initQueued_ = false;
    std::deque<Pending> loads_;
    std::shared_ptr<AdState> shown_;
    float shownSeconds_ = 0;
};

}  // namespace sf::ads
