// The advertising stand-in's service (see AdService.h).
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/ads/AdHandles.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"

namespace sf::ads {

namespace {
// Calls a copy: the handler may drop the handle whose callback it is.
template <typename F, typename... A>
void Raise(const F& handler, A&&... args) {
    F copy = handler;
    if (copy) copy(std::forward<A>(args)...);
}
}  // namespace

// This call creates the service. AdOverlay only looks it up, so it draws nothing until something
// has called this.
AdService& AdService::Of(Context& context) {
    if (AdService* s = context.GetService<AdService>()) return *s;
    return context.AddService<AdService>(context);
}

// Only stores the callback; EndFrame runs it. A second call before that replaces the first
// callback.
void AdService::Initialize(std::function<void()> done) {
    initDone_ = std::move(done);
    initQueued_ = true;
}

bool AdService::showingRewarded() const {
    return shown_ && shown_->kind == AdState::Kind::Rewarded;
}

// Returns a reference, so the empty answer needs a string that outlives the call.
const std::string& AdService::shownUnit() const {
    static const std::string none;
    return shown_ ? shown_->unit : none;
}

bool AdService::closeAvailable() const {
    if (!shown_) return false;
    return shown_->kind == AdState::Kind::Rewarded || shownSeconds_ >= settings.closeAfterSeconds;
}

float AdService::rewardSecondsLeft() const {
    if (!showingRewarded()) return 0;
    return std::max(0.0f, settings.rewardAfterSeconds - shownSeconds_);
}

// The queue holds weak references, so a pending load does not keep a dropped handle's state alive.
void AdService::StartLoad(const std::shared_ptr<AdState>& ad) {
    ad->phase = AdState::Phase::Loading;
    // One load per handle at a time: a second load restarts the wait.
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(),
                                [&](const Pending& p) { return p.ad.lock() == ad; }),
                 loads_.end());
    loads_.push_back({ad, std::max(0.0f, settings.loadSeconds)});
}

bool AdService::Show(const std::shared_ptr<AdState>& ad) {
    // A refusal leaves the phase alone: a loaded advert turned away because another is on screen
    // can be shown later. A failure through failToShow ends in Done and needs a new load.
    if (ad->phase != AdState::Phase::Loaded || shown_) {
        std::string why = shown_ ? "another advert is on screen" : "the advert is not loaded";
        context_.log.Warning("Ads: show of " + ad->unit + " refused: " + why);
        if (ad->kind == AdState::Kind::Rewarded) Raise(ad->onFailedToShow, why);
        return false;
    }
    if (settings.failToShow) {
        ad->phase = AdState::Phase::Done;
        context_.log.Warning("Ads: show of " + ad->unit + " failed: " + settings.showFailMessage);
        if (ad->kind == AdState::Kind::Rewarded)
            Raise(ad->onFailedToShow, settings.showFailMessage);
        return false;
    }
    // Leaving Loaded makes a second show of the same load impossible. All state is set before the
    // event, so the handler already sees the advert as showing.
    ad->phase = AdState::Phase::Shown;
    shown_ = ad;
    shownSeconds_ = 0;
    Raise(ad->onOpening);
    return true;
}

bool AdService::Close() {
    if (!closeAvailable()) return false;
    // Taken off the screen before the events, so a handler may show the next advert at once. The
    // reward comes before the close event; with 5 seconds required, closing at 4.9 raises only the
    // latter.
    std::shared_ptr<AdState> ad = std::move(shown_);
    shown_.reset();
    ad->phase = AdState::Phase::Done;
    if (ad->kind == AdState::Kind::Rewarded && shownSeconds_ >= settings.rewardAfterSeconds) {
        ad->rewardEarned = true;
        Raise(ad->onUserEarnedReward, Reward{settings.rewardType, settings.rewardAmount});
    }
    Raise(ad->onClosed);
    return true;
}

void AdService::EndFrame() {
    // Unscaled time keeps adverts and loads running when the game's time scale is zero.
    float dt = context_.time.unscaledDeltaTime();
    if (shown_) shownSeconds_ += dt;
    if (initQueued_) {
        initQueued_ = false;
        initialized_ = true;
        // Moved out before the call, so the callback may call Initialize again and be answered in
        // a later frame.
        auto done = std::move(initDone_);
        initDone_ = nullptr;
        if (done) done();
    }
    // Answer the loads whose wait is over, in request order.
    std::vector<std::shared_ptr<AdState>> answered;
    for (auto it = loads_.begin(); it != loads_.end();) {
        it->secondsLeft -= dt;
        std::shared_ptr<AdState> ad = it->ad.lock();
        // Drops loads whose handle is gone or whose phase has changed since the request.
        if (!ad || ad->phase != AdState::Phase::Loading) {
            it = loads_.erase(it);
        } else if (it->secondsLeft <= 0) {
            answered.push_back(std::move(ad));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    // Events are raised after the loop over loads_, because a handler may start a new load and
    // change that queue.
    for (const auto& ad : answered) {
        if (settings.fill) {
            ad->phase = AdState::Phase::Loaded;
            Raise(ad->onLoaded);
        } else {
            ad->phase = AdState::Phase::Failed;
            Raise(ad->onFailedToLoad, settings.loadFailMessage);
        }
    }
}

}  // namespace sf::ads
