// The shared end of a scripted run (see EndTogether.h).
#include "app/EndTogether.h"

#include "app/KeptComponent.h"
#include "bots/AutoPilot.h"
#include "core/GameSettings.h"
#include "core/Props.h"
#include "hud/DesktopControls.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"

// Takes a run from its last wanted frame to a shared end in small steps. Begin records the start
// once; each Update then holds fire, checks the room and the time limit, waits out the hold, marks
// this player done, and from there acts as master or as client. Finish stores the outcome, and a
// non-empty outcome is what makes Update stop.
void EndTogether::Begin() {
    if (begun_) return;
    begun_ = true;
    beganAtFrame_ = time().frameCount();
    beganAt_ = time().unscaledTimeAsDouble();
    HoldFire();
    sf::NetworkClient* net = context().GetService<sf::NetworkClient>();
    if (!net || !net->inRoom()) {
        Finish("no room");
        return;
    }
    log().Info("EndTogether: the run's frames are used up; holding fire until the room ends");
}

void EndTogether::HoldFire() {
    for (AutoPilot* pilot : context().world.FindComponents<AutoPilot>())
        pilot->holdFire = true;
    for (DesktopControls* controls : context().world.FindComponents<DesktopControls>())
        controls->scriptedFireFrom = -1;
    GameSettings::Get().mobileFiring = false;
}

bool EndTogether::EveryoneDone(const sf::NetworkClient& net) const {
    // A player who has not set the property counts as not done.
    for (const sf::NetPlayer* player : net.players())
        if (!props::Bool(player->properties, kDoneKey).value_or(false)) return false;
    return true;
}

void EndTogether::Finish(const std::string& outcome) {
    outcome_ = outcome;
    const double waited = time().unscaledTimeAsDouble() - beganAt_;
    log().Info("EndTogether: the run ends (" + outcome + ") after waiting " +
               std::to_string(waited) + " s");
}

void EndTogether::Update() {
    if (!begun_ || finished()) return;
    // Repeated each frame, because controls or pilots may be added after Begin, for example when a
    // scene loads.
    HoldFire();
    sf::NetworkClient* net = context().GetService<sf::NetworkClient>();
    if (!net || !net->inRoom()) {
        Finish("no room");
        return;
    }
    const double waited = time().unscaledTimeAsDouble() - beganAt_;
    // Tested ahead of the steps below, so the limit holds whichever step the run is in. Unscaled
    // time keeps it in real seconds.
    if (waited >= boundSeconds) {
        int notDone = 0;
        for (const sf::NetPlayer* player : net->players())
            if (!props::Bool(player->properties, kDoneKey).value_or(false)) ++notDone;
        log().Warning("EndTogether: waited " + std::to_string(static_cast<int>(boundSeconds)) +
                      " s and " + std::to_string(notDone) +
                      " of the room's players are not done; ending without them");
        Finish("timeout");
        return;
    }
    if (!markedDone_) {
        held_ += time().unscaledDeltaTime();
        if (held_ < holdSeconds) return;
        markedDone_ = true;
        // Read before our done mark goes out, as the master waits for that mark before writing. If
        // an earlier run left 2, we remember 2 and end when the master writes 3.
        endSeen_ = props::IntOr(net->roomProperties(), kEndKey, 0);
        net->SetPlayerProperties(net->localNumber(), {{kDoneKey, sf::Value(true)}});
    }
    const int end = props::IntOr(net->roomProperties(), kEndKey, 0);
    // Asked anew each frame, so a client that becomes master takes over this part.
    if (net->isMasterClient()) {
        if (!wroteEnd_ && EveryoneDone(*net)) {
            wroteEnd_ = true;
            // Adding one makes the value differ from the one the clients remembered; a fixed value
            // would look unchanged in a second run.
            net->SetRoomProperties({{kEndKey, sf::Value(int32_t(end + 1))}});
            log().Info("EndTogether: every player of the room is done");
            return;
        }
        // The others end on our mark; wait a little for them to go, so that it reaches them.
        if (wroteEnd_) {
            masterWaited_ += time().unscaledDeltaTime();
            // A count of one means that only this player is left.
            if (net->players().size() <= 1 || masterWaited_ >= masterLingerSeconds)
                Finish("together");
        }
        return;
    }
    // A mark written after ours (an earlier run's may still stand in the room).
    if (end != endSeen_) Finish("together");
}

EndTogether* AddEndTogether(sf::Context& context) {
    return sf::app::AddKeptComponent<EndTogether>(context, "EndTogether");
}
