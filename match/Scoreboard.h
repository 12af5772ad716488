// The scoreboard and team-choice windows: a newcomer picks a team in the team-choice window;
// the scoreboard lists the room's players and bots with their kills, deaths and round trips,
// switches teams under the balance rule, opens the options and leaves the room. While the
// player leaves, a full-screen leaving screen covers the match until the menu scene loads.
// Drawn only while the match controller's showScoreBoard (or leavingRoom) is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiStyle.h"
#include "platform/net/RoomTypes.h"

#include "platform/render/Texture.h"

namespace sf {
class AudioClip;
class AudioSource;
}  // namespace sf
class RoomController;
class BotAi;

class Scoreboard : public sf::Component {
public:
    // The only screen besides the windows: leaving the room.
    enum class CurrentWindow : int { LeaveRoom = 0 };

    CurrentWindow currentWindow = CurrentWindow::LeaveRoom;
    sf::Ref<RoomController> rc;
    // The texts (TextTable) on the controller's node.
    sf::Ref<sf::Component> xml;
    std::string languagesPrefsName = "SelectedLanguages";
    std::shared_ptr<sf::AudioClip> ClickSong;
    sf::Ref<sf::AudioSource> scoreAudioSource;
    // Full-screen picture of the leaving screen.
    std::shared_ptr<sf::Texture> background;
    // 0: the team modes show the team-choice window; 1: they show the scoreboard.
    int ShowFirst = 0;
    std::shared_ptr<sf::Texture> CounterText, TerorText;
    sf::Vec2 scoreBoardScroll;

    // Window sizes on the 1000 x 461 screen.
    static constexpr float kTeamChoiceWidth = 503, kTeamChoiceHeight = 272;
    static constexpr float kWidth = 850, kHeight = 450;

    // Whether the local player may choose `team` (1 or 2): no respawn countdown runs, and the
    // team is smaller than the other one (a player without a team may also take either of two
    // equal teams). Bots do not count.
    static bool TeamAvailable(int team, int localTeam, int teamAPlayers, int teamBPlayers,
                              int respawnTime);
    bool TeamAvailable(int team) const;
    // The free-for-all join: no team yet and no countdown.
    bool JoinAvailable() const;

    void Start() override;
    void OnGUI() override;

    // Joins a team from either window.
    void ChooseTeam(int team);

    void TeamChoiceWindow(int id);
    void ScoreboardWindow(int id);
    void LeavingScreen(int id);

private:
    bool TeamModes() const;
    int LocalTeam() const;
    // One team's column: its players, then its bots (or the empty-team box).
    float TeamList(float x, float width, int team, const std::vector<sf::NetPlayer>& players,
                   const std::vector<sf::Ref<BotAi>>& bots, bool anyBots);
    void Click();
    std::string Text(const std::string& key) const;
    // The scoreboard window's size on this screen.
    sf::Vec2 windowSize_{kWidth, kHeight};
    // Texts of the pass, built into the storage of the pass before.
    struct Lines {
        std::string title, teamA, teamB, scoreA, scoreB;
    } lines_;
    // Label styles of the pass, in the skin's font.
    struct Styles {
        sf::GuiStyle shadow, black, white, red, teamA, teamB;
    } styles_;
};
