// The in-match chat and overlay. Chat lines typed in the entry go to every client (team lines
// to the sender's team) as SendChatRemote; each client keeps the newest few and shows them for
// 25 s. The GUI pass draws the overlay: the spectator "CAMERA" button, the bomb round's centre
// notices, the notice and kill feeds with weapon icons, the chat lines and entry, the
// scoreboard button and the round and match results.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "match/MultiplayerChatText.h"
#include "platform/engine/CallInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiStyle.h"
#include "platform/render/Texture.h"

class RoomController;
struct ActionReport;

enum class ChatState : int { None = 0, Public = 1, Team = 2 };

class MultiplayerChat : public sf::Component {
public:
    struct Message {
        std::string senderName;
        sf::Color senderTeamColor;
        std::string text;
        // "[T]" for a team line, else "".
        std::string isTeamChat;
        // Seconds left on screen; -1 once expired.
        float timer = 25;
    };
    static constexpr float kLineSeconds = 25;

    // Whether the chat entry line is open.
    ChatState chatState = ChatState::None;
    // Newest first, at most GameSettings.chatMessagesLimit.
    std::vector<Message> messages;
    std::string chatLabel = "Say:";
    std::string chatInput;
    float chatLabelWidth = 0;
    std::shared_ptr<sf::Texture> CounterText, TerorText;
    std::shared_ptr<sf::Texture> AK47, AUG, AWP, DEAGLE, TEC9, FAMAS, FIVESEVEN, GRENADE, KNIFE, M3,
        M4A1, M249, MAC10, MP5, P90, P228, M4A4, SG550, SG552, USP, XM1014;
    std::shared_ptr<sf::Texture> HeadShot, Pause, C4, SK;
    sf::Ref<RoomController> rc;
    sf::Ref<sf::Component> ru, xml;
    std::string languagesPrefsName = "SelectedLanguages";
    // Countdowns of the bomb-carrier, planted, bomb-site and defused notices.
    float time = 9, time2 = 5, time3 = 5, time4 = 5;
    bool time2W = false;
    bool diffuseBas = false;
    sf::GuiStyle guiStyle;

    // The HUD's chat button: opens the entry for a line to everybody.
    void ChatMenu();
    // The desktop's team chat key: opens the entry for a line to the own team.
    void TeamChatMenu();
    // Sends a line unless it is only spaces.
    void SendChat(const std::string& ourName, const std::string& text, int team, bool isTeamChat);
    // Adds a received line (already checked against its sender).
    void SendChatRemote(std::string senderName, std::string text, int senderTeam, bool isTeamChat);
    // The entry's text is emptied at the end of the frame.
    sf::Routine ClearChat();

    // The result screen the match's mode and status show now (None while a round runs).
    chat::ResultScreen CurrentResult() const;

    // The weapon icon a kill line's tag names; null when the tag is unknown or the picture
    // is missing.
    std::shared_ptr<sf::Texture>* IconFor(std::string_view weapon);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    // The remote call: name and team must be the sender's own.
    void SendChatRemoteRpc(std::string senderName, std::string text, int senderTeam,
                           bool isTeamChat, const sf::CallInfo& call);
    void OpenEntry(ChatState state);
    void AgeNotices(float dt);
    std::string Text(const std::string& key) const;
    std::string LocalNickname() const;
    void LoadPictures();

    // Overlay parts, in drawing order (MultiplayerChatOverlay.cpp).
    void DrawSpectatorButton(sf::Vec2 screen);
    void DrawNotices(sf::Vec2 screen);
    void DrawNoticeFeed();
    void DrawKillFeed(sf::Vec2 screen);
    void DrawKillLine(const ActionReport& report, int row, sf::Vec2 screen);
    void DrawChatLines();
    void DrawEntryOrPause(sf::Vec2 screen);
    void DrawResults(sf::Vec2 screen);

    // Lines of the pass, built into the storage of the pass before.
    std::string line_, left_, right_;
    bool sendPressed_ = false;
};
