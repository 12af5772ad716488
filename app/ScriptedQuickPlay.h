// For scripted runs (--quick-play): plays from the main menu as a player would, with taps of
// the pointer on the real buttons: Play, then the lobby's quick play, after which the lobby
// finds or makes a room and the match begins (the autopilot, when on, plays it). With
// `leaveAfterMatch` (--leave-after-match), once a match is decided (a team past 11 round wins,
// or a "TDM" or "FFA" result) it opens the scoreboard with Tab and taps Leave Room. Whenever the
// menu comes back after a match (left, or the connection lost) it logs what the menu says and
// ends the run. Each step is logged.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {
class Context;
class ScriptedInput;
}  // namespace sf

class ScriptedQuickPlay : public sf::Component {
public:
    bool leaveAfterMatch = false;
    void Update() override;

private:
    enum class Step { Menu, Lobby, Match, Playing, Leaving, Back };
    // A tap of the pointer at a point of the screen's logical pixels (top left origin).
    void Tap(sf::Vec2 logical);
    // Taps the immediate-mode button with this caption when it was drawn; false otherwise.
    bool TapButton(const std::string& caption);
    void PressTab();
    bool MatchDecided(std::string& result) const;
    void Go(Step step);

    Step step_ = Step::Menu;
    float inStep_ = 0;
    int releaseIn_ = 0;
    sf::Vec2 held_;
    bool tabHeld_ = false, tappedLeave_ = false;
};

// Adds the script to a node that lives across scene loads.
ScriptedQuickPlay* AddScriptedQuickPlay(sf::Context& context, bool leaveAfterMatch);
