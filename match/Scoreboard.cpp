// The scoreboard, the team-choice window and the leaving screen (see Scoreboard.h).
#include "match/Scoreboard.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bots/BotAi.h"
#include "content/src/ContentFiles.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "core/TextTable.h"
#include "match/AnnouncerSounds.h"
#include "match/LiveNode.h"
#include "match/RoomController.h"
#include "match/WindowScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace {

// One player's or bot's box in a team list.
constexpr float kRowHeight = 46, kRowGap = 2;
// Columns of a team list, from its left edge (the score line's headings stand above them).
constexpr float kKillsColumn = 245, kDeathsColumn = 320, kNumberWidth = 75;
// The player list's scroll area and the spectators' line below it.
constexpr float kListTop = 115, kListHeight = 290;
// Below the list: the spectators' line, then the window's edge.
constexpr float kSpectatorsHeight = 45;

// A picture of the content, loaded once per renderer; none without one (headless runs).
std::shared_ptr<sf::Texture> Picture(sf::Context& ctx, const std::string& file) {
    // The file name is the key for both the lookup and the load, so a second call for the same
    // file finds the texture without reading the content again. A null result means no renderer or
    // no such file, and callers test for it before drawing.
    auto* renderer = ctx.GetService<sf::Renderer>();
    if (!renderer) return nullptr;
    if (auto known = renderer->FindTexture(file)) return known;
    auto png = sf::content::ReadContentFile(file);
    return png ? renderer->LoadTexture(file, *png) : nullptr;
}

// Makes `style` a label style in one colour. Assigned over the style of the pass before, it
// reuses its strings' storage, so a pass allocates nothing for its styles. Peer text
// (nicknames, room names) goes through rich::Escape, so that markup in it shows as typed.
void SetPlain(sf::GuiStyle& style, const sf::GuiStyle& base, sf::Color color) {
    // The order matters: the colour goes into the normal state first, and that state is then
    // copied over the other three. Copied earlier, they would keep the base colours and the text
    // would change when the mouse is over it.
    style = base;
    style.normal.textColor = color;
    style.hover = style.active = style.onNormal = style.normal;
    style.alignment = sf::TextAnchor::MiddleLeft;
    style.wordWrap = false;
}

// Builds `into` from the parts, reusing its storage from the pass before.
const std::string& Join(std::string& into, std::initializer_list<std::string_view> parts) {
    // The result is `into` itself, so it holds only until the next Join into the same string; that
    // is why each line of the window has a string of its own. No part may point into `into`, since
    // it is cleared before the parts are read.
    into.clear();
    for (std::string_view part : parts)
        into += part;
    return into;
}

// A player whose properties hold no health yet counts as dead, just like one with 0; health 1 is
// the lowest that counts as alive.
bool Dead(const sf::ValueTable& properties) {
    auto hp = props::Int(properties, net::PlayerHP);
    return !hp || *hp < 1;
}

}  // namespace

// Decides from plain values whether a team may be entered. With 3 players against 4, the team of 3
// is open to the other side and to newcomers, while the team of 4 is closed. With 4 against 4,
// both are open to a player without a team, but nobody can switch. Any respawn time other than -1
// closes both teams.
bool Scoreboard::TeamAvailable(int team, int localTeam, int teamAPlayers, int teamBPlayers,
                               int respawnTime) {
    if (respawnTime != -1 || (team != TeamA && team != TeamB)) return false;
    int own = team == TeamA ? teamAPlayers : teamBPlayers;
    int other = team == TeamA ? teamBPlayers : teamAPlayers;
    bool smaller = localTeam != team && own < other;
    bool equalAndFree = localTeam == TeamNone && own == other;
    return smaller || equalAndFree;
}

// Feeds the rule above with the room's present lists and countdown. It is asked anew in each pass,
// so a button closes as soon as the numbers change.
bool Scoreboard::TeamAvailable(int team) const {
    if (!rc) return false;
    return TeamAvailable(team, LocalTeam(), static_cast<int>(rc->teamAPlayers.size()),
                         static_cast<int>(rc->teamBPlayers.size()), rc->currentRespawnTime);
}

// The counterpart for modes without teams: numbers play no part, only that the player has no team
// yet and no respawn countdown is running.
bool Scoreboard::JoinAvailable() const {
    return rc && LocalTeam() == TeamNone && rc->currentRespawnTime == -1;
}

int Scoreboard::LocalTeam() const {
    auto* net = context().GetService<sf::NetworkClient>();
    const sf::NetPlayer* me = net ? net->localPlayer() : nullptr;
    if (!me) return TeamNone;
    // Anything but the two known teams, including an absent property, is turned into TeamNone, so
    // callers need to compare with three values only.
    int team = props::IntOr(me->properties, net::Team, TeamNone);
    return team == TeamA || team == TeamB ? team : TeamNone;
}

bool Scoreboard::TeamModes() const {
    return rc && (rc->currentGameMode == net::ModeTdm || rc->currentGameMode == net::ModeNormal);
}

std::string Scoreboard::Text(const std::string& key) const {
    // With no table to ask, the key itself is shown, so a label such as "button58" on screen means
    // that xml holds no TextTable.
    auto* texts = dynamic_cast<const TextTable*>(xml.Get());
    return texts ? texts->Text(key) : key;
}

void Scoreboard::Click() {
    if (sf::AudioSource* source = scoreAudioSource.Get(); source && ClickSong)
        source->PlayOneShot(ClickSong);
}

void Scoreboard::Start() {
    // Fills in only those references that are still empty, so ones set beforehand are kept. The
    // text table is the exception: xml is always replaced by the one found on this node.
    ShowFirst = 0;
    if (!rc) rc = node()->GetComponent<RoomController>();
    auto* texts = node()->GetComponent<TextTable>();
    xml = dynamic_cast<sf::Component*>(texts);
    if (!scoreAudioSource) scoreAudioSource = node()->GetComponent<sf::AudioSource>();
    if (!ClickSong) ClickSong = MatchClip(context(), "ui_click");
    if (!CounterText) CounterText = Picture(context(), "pictures/team_counter.png");
    if (!TerorText) TerorText = Picture(context(), "pictures/team_terorist.png");
    if (!background) {
        // The room's map stands behind the leaving screen.
        auto* net = context().GetService<sf::NetworkClient>();
        std::string map =
            net ? props::StringOr(net->roomProperties(), net::MapName, "") : std::string();
        // The map name comes from the room's properties and becomes part of a file path, so only
        // letters, digits, underscore and hyphen are let through, 64 characters at most. A slash
        // or a dot would make the path point elsewhere. The character is taken as unsigned because
        // isalnum is undefined for negative values.
        bool plainName = !map.empty() && map.size() <= 64 &&
                         std::all_of(map.begin(), map.end(), [](unsigned char c) {
                             return std::isalnum(c) || c == '_' || c == '-';
                         });
        if (plainName) background = Picture(context(), "pictures/map_" + map + ".png");
        // Reached both when the name is refused and when the map has no picture of its own.
        if (!background) background = Picture(context(), "pictures/fade.png");
    }
    // Start ends with the component switched off, so it has to be enabled before the board can be
    // drawn.
    SetEnabled(false);
    if (texts) texts->SelectLanguage(context().prefs.GetInt(languagesPrefsName, 0));
}

// Used by the team-choice window only. Setting ShowFirst here closes that window for good, even
// while the player's team property has not changed yet; otherwise the choice would come up again
// in the next pass.
void Scoreboard::ChooseTeam(int team) {
    if (!rc) return;
    Click();
    rc->PrepareRespawn(team, true, false);
    ShowFirst = 1;
    rc->showScoreBoard = false;
}

// Picks one of three windows per pass: the leaving screen goes before the team choice, and that
// before the scoreboard. They can share window id 0 because no pass opens more than one of them.
void Scoreboard::OnGUI() {
    if (!rc) return;
    const GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    const sf::GuiStyle& label = gs.guiSkin.label;
    // The window functions read these styles, so they have to be filled before a window is opened.
    SetPlain(styles_.shadow, label, gs.textShadowColor);
    SetPlain(styles_.black, label, sf::Color::black());
    SetPlain(styles_.white, label, sf::Color::white());
    SetPlain(styles_.red, label, gs.customRedColor);
    SetPlain(styles_.teamA, label, gs.teamAColor);
    SetPlain(styles_.teamB, label, gs.teamBColor);
    if (rc->leavingRoom) {
        // Nothing of the match shows through while the room is left.
        sf::Vec2 screen = WindowScreenSize();
        sf::GUI::Window(
            0, sf::Rect(0, 0, screen.x, screen.y), [this](int id) { LeavingScreen(id); }, "");
        return;
    }
    auto* net = context().GetService<sf::NetworkClient>();
    bool inRoom = net && net->inRoom();
    // A player who is in a team already (joined from a start flag or the lobby, or back from a
    // lost connection) is shown the scoreboard, where teams can still be switched.
    if (ShowFirst == 0 && LocalTeam() != TeamNone) ShowFirst = 1;
    if (TeamModes() && ShowFirst == 0) {
        sf::Vec2 screen = WindowScreenSize();
        // Centres the window but never lets it start off the screen: 800 wide gives 400 - 255 =
        // 145, while 400 wide would give -55 and so becomes 0.
        sf::Rect rect(std::max(0.0f, HalfOf(screen.x) - 255),
                      std::max(0.0f, HalfOf(screen.y) - 133.5f), kTeamChoiceWidth,
                      kTeamChoiceHeight);
        sf::GUI::Window(
            0, rect, [this](int id) { TeamChoiceWindow(id); }, "");
    } else if (inRoom) {
        sf::Rect window = CentredWindow(kWidth, kHeight);
        // The window function receives only an id, so the size travels to it through this member
        // and must be set before the window opens.
        windowSize_ = sf::Vec2(window.width, window.height);
        sf::GUI::Window(
            0, window, [this](int id) { ScoreboardWindow(id); }, "");
    }
}

// Draws one large button per team and hands a press on to ChooseTeam.
void Scoreboard::TeamChoiceWindow(int) {
    const GameSettings& gs = GameSettings::Get();
    // The picture and the name are references to the component's and the settings' own objects, so
    // a Choice must not outlive this call.
    struct Choice {
        int team;
        sf::Rect rect;
        const std::shared_ptr<sf::Texture>& picture;
        const std::string& name;
        sf::Color color;
    };
    const Choice choices[] = {
        {TeamA, sf::Rect(0.5f, 0, 253, 272), CounterText, gs.teamAName, gs.teamAColor},
        {TeamB, sf::Rect(253, 0, 250, 272), TerorText, gs.teamBName, gs.teamBColor}};
    for (const Choice& c : choices) {
        // The team's name along the bottom of its button, its emblem above it.
        sf::GuiStyle button = gs.guiSkin.button;
        // These changes go into a copy, so the skin's button style stays as it is for all other
        // buttons.
        button.alignment = sf::TextAnchor::LowerCenter;
        button.padding.bottom = 18;
        button.fontSize = 24;
        button.normal.textColor = button.hover.textColor = button.active.textColor = c.color;
        // The enabled state is shared by all controls drawn after it, so it is set back to true
        // before the loop goes on.
        sf::GUI::SetEnabled(TeamAvailable(c.team));
        bool pressed = sf::GUI::Button(c.rect, c.name, &button);
        // Drawn after the button so that it lies on top. For the first button, 253 by 272, the
        // picture gets 173 by 180 and leaves 70 below it for the name.
        if (c.picture)
            sf::GUI::DrawTexture(
                sf::Rect(c.rect.x + 40, c.rect.y + 22, c.rect.width - 80, c.rect.height - 92),
                c.picture, sf::ScaleMode::ScaleToFit);
        sf::GUI::SetEnabled(true);
        if (pressed) ChooseTeam(c.team);
    }
}

// Draws the whole board from top to bottom and acts on its buttons on the spot. It uses rc without
// a test, relying on the one in OnGUI.
void Scoreboard::ScoreboardWindow(int) {
    const GameSettings& gs = GameSettings::Get();
    auto* net = context().GetService<sf::NetworkClient>();
    if (!net) return;
    const std::string& mode = rc->currentGameMode;
    const bool teams = TeamModes();

    // 1, 2: title and close button.
    const std::string& title =
        Join(lines_.title,
             {sf::rich::Escape(net->roomName()), " - ", std::to_string(net->players().size()), "/",
              std::to_string(net->roomMaxPlayers()), " - ", sf::rich::Escape(mode)});
    // Reads like "Room - 5/16 - mode", with the present number of players before the room's limit.
    sf::GUI::Label(sf::Rect(15, 0, 750, 35), title);
    // On a screen smaller than the window the right-hand buttons and the list move in, so
    // that everything stays on the screen; the list scrolls to the rest.
    const float w = windowSize_.x, h = windowSize_.y;
    if (sf::GUI::Button(sf::Rect(w - 28, 1, 28, 29), "", &gs.closeButtonStyle)) {
        // Only the flag changes here; the rest of the window is still drawn in this pass.
        Click();
        rc->showScoreBoard = false;
    }

    // 3: team or join buttons.
    if (teams) {
        // This stays in force until the next SetEnabled, which is why the buttons that follow need
        // it set to true again further down.
        sf::GUI::SetEnabled(TeamAvailable(TeamA));
        // The colour comes from the markup around the name, not from the settings' team colour
        // that the team-choice window uses.
        if (sf::GUI::Button(sf::Rect(15, 50, 150, 30),
                            Join(lines_.teamA, {"<color=#348BE1>", gs.teamAName, "</color>"}))) {
            Click();
            rc->PrepareRespawn(TeamA, true, false);
        }
        sf::GUI::SetEnabled(TeamAvailable(TeamB));
        if (sf::GUI::Button(sf::Rect(175, 50, 150, 30),
                            Join(lines_.teamB, {"<color=#FF9100>", gs.teamBName, "</color>"}))) {
            Click();
            rc->PrepareRespawn(TeamB, true, false);
        }
    } else {
        // Without teams everyone joins TeamA, whose list is the only one drawn in these modes.
        sf::GUI::SetEnabled(JoinAvailable());
        if (sf::GUI::Button(sf::Rect(15, 50, 310, 30), Text("button58"))) {
            Click();
            rc->PrepareRespawn(TeamA, true, false);
        }
    }
    sf::GUI::SetEnabled(true);

    // 4, 5: options and leave.
    if (sf::GUI::Button(sf::Rect(std::min(495.0f, w - 325), 50, 150, 30), Text("button60"))) {
        Click();
        rc->showOptions = true;
        rc->showScoreBoard = rc->showBuyMenu = false;
    }
    // Below a width of 820 this button and the options button move left together: at 700 they
    // start at 535 and 375, keeping the 10 between them and the 15 to the window's edge.
    if (sf::GUI::Button(sf::Rect(std::min(655.0f, w - 165), 50, 150, 30), Text("button61"))) {
        Click();
        currentWindow = CurrentWindow::LeaveRoom;
        rc->LeaveRoom();
        // Returns before the scroll area is opened, so no BeginScrollView is left without its end.
        return;
    }

    // 6: the score line.
    const sf::GuiStyle& white = styles_.white;
    // Draws the text twice, first one pixel to the right and down as a shadow, then the real one
    // over it.
    auto shadowed = [&](float x, const std::string& text, const sf::GuiStyle& under,
                        const sf::GuiStyle& over) {
        sf::GUI::Label(sf::Rect(x + 1, 81, 300, 35), text, &under);
        sf::GUI::Label(sf::Rect(x, 80, 300, 35), text, &over);
    };
    auto headings = [&](float x) {
        sf::GUI::Label(sf::Rect(x + kKillsColumn, 80, 300, 35), "Kills", &white);
        sf::GUI::Label(sf::Rect(x + kDeathsColumn, 80, 300, 35), "Deaths", &white);
    };
    if (teams) {
        shadowed(15,
                 Join(lines_.scoreA, {gs.teamAName, " Score: ", std::to_string(rc->teamAScore)}),
                 styles_.shadow, styles_.teamA);
        // The second list starts at 405 inside a scroll area that itself starts at 15, hence 420
        // for its headings. The headings stay put when the list is scrolled.
        headings(15);
        shadowed(420,
                 Join(lines_.scoreB, {gs.teamBName, " Score: ", std::to_string(rc->teamBScore)}),
                 styles_.shadow, styles_.teamB);
        headings(420);
    } else {
        shadowed(15,
                 Join(lines_.scoreA,
                      {Text("button62"), std::to_string(rc->currentKillLimit), Text("button63")}),
                 styles_.black, styles_.teamA);
        headings(420);
    }

    // 7: the lists, side by side in one scroll area.
    const bool anyBots = !rc->teamABots.empty() || !rc->teamBBots.empty();
    // An empty list with no bots in either team counts as two rows, because TeamList then draws a
    // placeholder 70 high and two rows make 96. If the other team has bots, an empty team takes no
    // rows.
    auto rowsOf = [&](const std::vector<sf::NetPlayer>& players,
                      const std::vector<sf::Ref<BotAi>>& bots) {
        size_t n = players.size() + bots.size();
        return players.empty() && !anyBots ? 2.0f : static_cast<float>(n);
    };
    // Both lists share one scroll area, so the longer one sets its height.
    float rows = std::max(rowsOf(rc->teamAPlayers, rc->teamABots),
                          teams ? rowsOf(rc->teamBPlayers, rc->teamBBots) : 0.0f);
    const float contentWidth = teams ? 805 : 808;
    // Takes what the window leaves after the header and the spectators' line, between 60 and 290.
    // A window 400 high gives 400 - 115 - 45 = 240.
    const float listHeight =
        std::max(60.0f, std::min(kListHeight, h - kListTop - kSpectatorsHeight));
    // Each row takes 48. In a view 290 high, five rows need 240 and the content stays at its
    // minimum of 270; seven need 336 and have to be scrolled.
    const float contentHeight = std::max(listHeight - 20, rows * (kRowHeight + kRowGap));
    // The new position is stored for the next pass; without that the list would jump back whenever
    // it is scrolled.
    scoreBoardScroll =
        sf::GUI::BeginScrollView(sf::Rect(15, kListTop, w - 30, listHeight), scoreBoardScroll,
                                 sf::Rect(0, 0, contentWidth, contentHeight), true, true);
    if (teams) {
        TeamList(0, 400, TeamA, rc->teamAPlayers, rc->teamABots, anyBots);
        TeamList(405, 400, TeamB, rc->teamBPlayers, rc->teamBBots, anyBots);
    } else {
        TeamList(0, 808, TeamA, rc->teamAPlayers, rc->teamABots, anyBots);
    }
    sf::GUI::EndScrollView();

    // 8: who watches without a team.
    sf::GUI::Label(sf::Rect(15, kListTop + listHeight + 5, w - 30, 30),
                   sf::rich::Escape(rc->spectatorNames), &white);
}

// Draws one team from the top of the scroll content, with x counted inside that content, and
// returns the height used. Players come first, then bots.
float Scoreboard::TeamList(float x, float width, int team,
                           const std::vector<sf::NetPlayer>& players,
                           const std::vector<sf::Ref<BotAi>>& bots, bool anyBots) {
    const GameSettings& gs = GameSettings::Get();
    const sf::GuiStyle& white = styles_.white;
    const sf::GuiStyle& red = styles_.red;
    const sf::GuiStyle& name = team == TeamA ? styles_.teamA : styles_.teamB;
    float y = 0;
    if (players.empty() && !anyBots) {
        // The background colour also applies to whatever is drawn later, so it goes back to white
        // right after the box.
        sf::GUI::SetBackgroundColor(sf::Color(1, 1, 1, 0.5f));
        sf::GUI::Box(sf::Rect(x, y, width, kRowHeight), Text("button64"));
        sf::GUI::SetBackgroundColor(sf::Color::white());
        sf::GUI::Label(sf::Rect(x + 6, y + kRowHeight, width, 24), "...", &white);
        return y + kRowHeight + 24;
    }
    // Draws one box and moves y down by 48 for the next, so the order of the calls is the order on
    // screen.
    auto row = [&](bool boxWhite, bool dead, const std::string& who, const std::string& ping,
                   int kills, int deaths) {
        // The local player and the bots get a white box, other players the colour from the
        // settings.
        sf::GUI::SetBackgroundColor(boxWhite ? sf::Color::white() : gs.otherPlayerGUIBoxColor);
        sf::GUI::Box(sf::Rect(x, y, width, kRowHeight), "");
        sf::GUI::SetBackgroundColor(sf::Color::white());
        float nameX = x + 8;
        if (dead) {
            sf::GUI::Label(sf::Rect(nameX, y + 2, 14, 22), "*", &red);
            nameX += 14;
        }
        // The width shrinks by as much as the name moves right, so it always ends 8 before the
        // box's edge: in a box 400 wide, 384 for the living and 370 behind the star.
        sf::GUI::Label(sf::Rect(nameX, y + 2, width - (nameX - x) - 8, 22), who, &name);
        sf::GUI::Label(sf::Rect(x + 8, y + 22, 125, 22), ping, &white);
        sf::GUI::Label(sf::Rect(x + kKillsColumn, y + 22, kNumberWidth, 22), std::to_string(kills),
                       &white);
        sf::GUI::Label(sf::Rect(x + kDeathsColumn, y + 22, kNumberWidth, 22),
                       std::to_string(deaths), &white);
        y += kRowHeight + kRowGap;
    };
    auto* net = context().GetService<sf::NetworkClient>();
    int local = net ? net->localNumber() : 0;
    for (const sf::NetPlayer& p : players)
        row(p.number == local, Dead(p.properties), sf::rich::Escape(p.nickname),
            "Ping: " + std::to_string(props::IntOr(p.properties, net::Ping, 0)),
            props::IntOr(p.properties, net::Kills, 0), props::IntOr(p.properties, net::Deaths, 0));
    for (const sf::Ref<BotAi>& ref : bots) {
        BotAi* bot = ref.Get();
        // A bot that is gone is skipped and leaves no gap between the rows. It was still counted
        // for the content's height, so some empty space may remain at the end.
        if (!bot) continue;
        // A bot has no network properties, so its numbers come from the BotAi itself and its ping
        // is a fixed text. The limit for being dead is the same as for players.
        row(true, bot->health < 1, sf::rich::Escape(bot->node()->name), "Ping: 95 ", bot->KillAll,
            bot->DieAll);
    }
    return y;
}

void Scoreboard::LeavingScreen(int) {
    sf::Vec2 screen = WindowScreenSize();
    // The picture fills the screen and is cropped rather than stretched. It is drawn first so that
    // the message lies over it; without a picture only the message appears.
    if (background)
        sf::GUI::DrawTexture(sf::Rect(0, 0, screen.x, screen.y), background,
                             sf::ScaleMode::ScaleAndCrop);
    sf::GUI::Box(sf::Rect(HalfOf(screen.x) - 150, HalfOf(screen.y) - 15, 375, 30),
                 Text("button79"));
}
