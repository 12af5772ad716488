// The end of a scripted run (--frames with --summary) that every game of the room shares, so
// that their summaries tell the same match. When a game's frames are used up it holds fire,
// waits a moment for its last shots to go out and marks its player done ("RunDone"); it stays
// in the room while the match goes on around it. The master, once every player still in the
// room is done, writes "RunEnd" to the room. Everything the master wrote before (kills,
// deaths, team scores caused by the shots that came in ahead of each done mark) reaches every
// client ahead of that write, as one sender's messages keep their order; a client that sees
// it ends. The master itself ends once the others have gone. A room whose players never all
// finish (a player without the end, a master that vanished) ends the wait after
// `boundSeconds`, with a log line.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace sf {
class Context;
class NetworkClient;
}  // namespace sf

class EndTogether : public sf::Component {
public:
    // A player's property: this game's frames are used up and it fires no more.
    static constexpr const char* kDoneKey = "RunDone";
    // A room property the master writes once every player is done.
    static constexpr const char* kEndKey = "RunEnd";

    // Wall seconds the run waits for the others at most.
    float boundSeconds = 20;
    // Seconds of holding fire before the done mark, so that the last shot's calls go first.
    float holdSeconds = 0.5f;
    // The master waits at most this long for the others to leave after its end mark.
    float masterLingerSeconds = 3;

    // Starts the end: holds fire from now on. Called when the run's frames are used up.
    void Begin();
    bool begun() const { return begun_; }
    // The run may stop: the room ended together, the wait ran out, or there is no room.
    bool finished() const { return !outcome_.empty(); }
    // "together", "timeout", or "no room"; empty while waiting.
    const std::string& outcome() const { return outcome_; }
    // The frame count when the end began (the frames the run was asked for).
    int beganAtFrame() const { return beganAtFrame_; }

    void Update() override;

private:
    void HoldFire();
    bool EveryoneDone(const sf::NetworkClient& net) const;
    void Finish(const std::string& outcome);

    bool begun_ = false, markedDone_ = false, wroteEnd_ = false;
    // The room's end mark when we marked ourselves done.
    int endSeen_ = 0;
    int beganAtFrame_ = 0;
    double beganAt_ = 0;
    // Seconds of holding fire before the mark, and of the master's wait after its end mark.
    float held_ = 0, masterWaited_ = 0;
    std::string outcome_;
};

// Adds the end to a node that lives across scene loads.
EndTogether* AddEndTogether(sf::Context& context);
