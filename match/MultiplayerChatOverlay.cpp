// The overlay's GUI pass (see MultiplayerChat.h): everything is drawn at fixed places of the
// GUI's screen, in the skin's label style at font size 14. Peer texts (nicknames, chat lines)
// are escaped so they show as typed inside the colour markup around them.
#include <string>
#include <string_view>

#include "core/GameSettings.h"
#include "match/ActionReport.h"
#include "match/MultiplayerChat.h"
#include "match/MultiplayerChatText.h"
#include "match/RoomController.h"
#include "match/WindowScreen.h"
#include "platform/engine/Context.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/gui/Utf8.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkClient.h"
#include "player/PlayerNetwork.h"

namespace {

constexpr float kHalf = 0.5f;

// Goes through the 32-bit colour because the markup takes hex digits.
std::string Hex(sf::Color c) {
    return sf::rich::ColorToHex(sf::Color32::From(c));
}

// "<color=#hex>text</color>" with the text escaped, then `after`.
void AppendColoured(std::string& into, sf::Color color, std::string_view text,
                    std::string_view after = "") {
    // Appends instead of assigning, so a caller can join several coloured parts in one string.
    // Only `text` is escaped. `after` lands outside the colour tag as it is, so pass only fixed
    // text such as a space there, not a peer's words.
    into += "<color=#";
    into += Hex(color);
    into += '>';
    into += sf::rich::Escape(text);
    into += "</color>";
    into += after;
}

// Counts code points, not bytes: a two-byte Cyrillic letter counts once. The overlay estimates its
// widths from this count instead of measuring the drawn text.
float Letters(std::string_view text) {
    return static_cast<float>(sf::utf8::CountCodePoints(text));
}

// Leaves the GUI colour at opaque white whatever it was before, so the label drawn next is not
// dimmed with its box.
void HalfBox(sf::Rect rect) {
    sf::GUI::SetColor(sf::Color(1, 1, 1, kHalf));
    sf::GUI::Box(rect, "");
    sf::GUI::SetColor(sf::Color::white());
}

}  // namespace

// Nothing is drawn without `rc`, since the parts below use it unchecked. The style must be set up
// before them because the feed and chat parts draw with `guiStyle`. Parts drawn later lie over
// earlier ones, which puts the results on top.
void MultiplayerChat::OnGUI() {
    if (!rc) return;
    GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    guiStyle = gs.guiSkin.label;
    guiStyle.fontSize = 14;
    guiStyle.alignment = sf::TextAnchor::MiddleLeft;
    guiStyle.wordWrap = false;
    // The lines carry their colours as "<color=...>" markup, which would show as plain letters
    // without this.
    guiStyle.richText = true;
    sf::Vec2 screen = WindowScreenSize();
    sf::GUI::SetColor(sf::Color::white());
    DrawSpectatorButton(screen);
    DrawNotices(screen);
    if (gs.updateActionReports) DrawNoticeFeed();
    if (gs.updateWeaponActionReports) DrawKillFeed(screen);
    if (gs.updateChatMessages) DrawChatLines();
    DrawEntryOrPause(screen);
    DrawResults(screen);
    sf::GUI::SetColor(sf::Color::white());
}

void MultiplayerChat::DrawSpectatorButton(sf::Vec2 screen) {
    // The button is for someone who is not playing: no player object yet, or a killed one.
    if (rc->ourPlayer && !rc->ourPlayer->playerKilled) return;
    // Greyed out when there is no camera to follow. Enabling is a state of the whole GUI, so it is
    // switched back right after the button, before anything else is drawn.
    sf::GUI::SetEnabled(!rc->FollowCamAll.empty());
    bool pressed =
        sf::GUI::Button(sf::Rect(screen.x / 2 - 100, 0.9f * screen.y, 200, 35), "CAMERA");
    sf::GUI::SetEnabled(true);
    if (pressed) rc->NextFollowCam();
}

void MultiplayerChat::DrawNotices(sf::Vec2 screen) {
    const GameSettings& gs = GameSettings::Get();
    // 300 wide, centred across, with its top 150 above the middle: a 1280 by 720 screen gives x
    // 490, y 210. The four notices share this place, so when several flags are set the later one
    // is drawn over the earlier.
    sf::Rect rect(screen.x / 2 - 150, screen.y / 2 - 150, 300, 30);
    if (gs.ShowMessageBombMe) sf::GUI::Box(rect, Text("button106"));
    if (gs.Diffuse) sf::GUI::Box(rect, Text("button108"));
    if (gs.AB) sf::GUI::Box(rect, Text("button109"));
    if (gs.C4on && !time2W) sf::GUI::Box(rect, Text("button110"));
}

void MultiplayerChat::DrawNoticeFeed() {
    const GameSettings& gs = GameSettings::Get();
    const auto& feed = rc->actionReports;
    for (size_t i = 0; i < 3 && i < feed.size(); ++i) {
        const ActionReport& r = feed[i];
        float y = 200 + 24 * static_cast<float>(i);
        line_.clear();
        // An empty side is skipped together with its space, so a line with only a middle text
        // starts at the left edge of the label.
        if (!r.leftText.empty()) AppendColoured(line_, r.leftTextColor, r.leftText, " ");
        AppendColoured(line_, gs.whitetColor, r.middleText, " ");
        if (!r.rightText.empty()) AppendColoured(line_, r.rightTextColor, r.rightText);
        float letters = Letters(r.leftText) + Letters(r.middleText) + Letters(r.rightText);
        // The box is sized by the letters a player sees: 12 letters give 10 * 12 + 2 = 122. The
        // label's width comes from `line_`, whose count includes the markup.
        HalfBox(sf::Rect(0, y, 10 * letters + 2, 24));
        sf::GUI::Label(sf::Rect(15, y, 5 * Letters(line_), 24), line_, &guiStyle);
    }
}

void MultiplayerChat::DrawKillFeed(sf::Vec2 screen) {
    const auto& feed = rc->actionWeaponsReports;
    for (size_t i = 0; i < 5 && i < feed.size(); ++i)
        DrawKillLine(feed[i], static_cast<int>(i), screen);
}

// The line is laid out leftward from the screen's right edge, at about 10 units a letter. With w =
// 1000, L = 4, R = 5 and no head shot, the left name spans 822 to 862, the icon 872.5 to 928.5 and
// the right name 930 to 980. A head shot moves the left name to 792 and the icon to 840.5, and the
// mark takes 893.5 to 923.5. Change one offset and the others must follow.
void MultiplayerChat::DrawKillLine(const ActionReport& r, int row, sf::Vec2 screen) {
    auto icon = chat::KillIconOf(r.middleText);
    if (!icon) return;  // an unknown weapon leaves its row empty
    float w = screen.x;
    float y = 47.5f + 25 * static_cast<float>(row);
    float iconY = 25 * static_cast<float>(row) + 45.5f;
    float L = Letters(r.leftText), R = Letters(r.rightText);
    left_.clear();
    right_.clear();
    if (!r.leftText.empty()) AppendColoured(left_, r.leftTextColor, r.leftText, " ");
    if (!r.rightText.empty()) AppendColoured(right_, r.rightTextColor, r.rightText);
    // A separate style, so that `guiStyle` keeps its left alignment for the chat lines drawn later
    // in the pass.
    sf::GuiStyle centred = guiStyle;
    centred.alignment = sf::TextAnchor::MiddleCenter;
    // The head-shot mark takes its room left of the right name, so the rest moves left.
    float shift = icon->headShot ? 30 : 0;
    // The fixed width of 600 is not fitted to the text; the box may run past the right edge of the
    // screen.
    HalfBox(sf::Rect(w - 90 - shift - 10 * (L + R), y, 600, 25));
    // Two things can be missing: the pointer is null for a tag without an icon, and the texture it
    // points to is null when the picture is absent. In both cases the names are still drawn.
    std::shared_ptr<sf::Texture>* picture = IconFor(icon->weapon);
    if (picture && *picture)
        sf::GUI::DrawTexture(
            sf::Rect(w - 10.5f * R - 75 - (icon->headShot ? 32 : 0), iconY, 56, 28), *picture,
            sf::ScaleMode::ScaleToFit);
    if (icon->headShot && HeadShot)
        sf::GUI::DrawTexture(sf::Rect(w - 10.5f * R - 54, iconY, 30, 28), HeadShot,
                             sf::ScaleMode::ScaleToFit);
    sf::GUI::Label(sf::Rect(w - 88 - shift - 10 * (L + R), y, 10 * L, 25), left_, &centred);
    sf::GUI::Label(sf::Rect(w - 10 * R - 20, y, 10 * R, 25), right_, &centred);
}

void MultiplayerChat::DrawChatLines() {
    const GameSettings& gs = GameSettings::Get();
    for (size_t i = 0; i < 3 && i < messages.size(); ++i) {
        const Message& m = messages[i];
        // Opening the entry brings expired lines back for reading. A skipped line leaves its row
        // empty, because the row comes from the index, so the other lines do not jump.
        if (m.timer <= 0 && chatState == ChatState::None) continue;
        float y = 245 + 24 * static_cast<float>(i);
        line_.clear();
        if (!m.isTeamChat.empty()) AppendColoured(line_, gs.whitetColor, m.isTeamChat, " ");
        // The colon is joined to the name first, so it takes the team's colour.
        AppendColoured(line_, m.senderTeamColor, m.senderName + ":", " ");
        AppendColoured(line_, gs.whitetColor, m.text);
        float letters = Letters(m.senderName) + Letters(m.isTeamChat) + Letters(m.text);
        // The colon and the spaces are not among the counted letters. "Bob" saying "hello" counts
        // 8, which makes the box 9.5 * 8 + 34 = 110 wide.
        HalfBox(sf::Rect(0, y, 9.5f * letters + 34, 24));
        sf::GUI::Label(sf::Rect(15, y, 5 * Letters(line_), 24), line_, &guiStyle);
    }
}

void MultiplayerChat::DrawEntryOrPause(sf::Vec2 screen) {
    const GameSettings& gs = GameSettings::Get();
    if (chatState != ChatState::None) {
        float y = 0.55f * screen.y;
        sf::GUI::SetColor(sf::Color(1, 1, 1, 0.91f));
        // The row is placed from `chatLabelWidth`: the field starts 10 after it and is 200 wide,
        // so the button at 220 leaves a gap of 10.
        if (sf::GUI::Button(sf::Rect(chatLabelWidth + 220, y + 0.5f, 75, 33), "Send"))
            sendPressed_ = true;  // sent in the frame step, once
        sf::GUI::SetColor(gs.HUDColor);
        sf::GUI::Label(sf::Rect(10, y, 150, 25), chatLabel);
        // The name applies to the control drawn next, so this has to stay directly before the text
        // field. Asking for the focus in every pass keeps the typing in the field while the entry
        // is open.
        sf::GUI::SetNextControlName("ChatField");
        chatInput = sf::GUI::TextField(sf::Rect(chatLabelWidth + 10, y, 200, 32.5f), chatInput,
                                       static_cast<int>(chat::kMaxTextLetters));
        sf::GUI::FocusControl("ChatField");
        sf::GUI::SetColor(sf::Color::white());
    } else if (!gs.menuOpened) {
        // The scoreboard, buy menu and options set `menuOpened`, so the button is gone while one
        // of them is up.
        if (sf::GUI::Button(sf::Rect(HalfOf(screen.x) * 1.9f, 10, 30, 25), Pause))
            rc->ShowScoreboard();
    }
}

void MultiplayerChat::DrawResults(sf::Vec2 screen) {
    const GameSettings& gs = GameSettings::Get();
    auto* net = context().GetService<sf::NetworkClient>();
    // The stored winner may have left since, so the number is looked up again among the players.
    // Null here turns a finished free-for-all into FfaNoWinner.
    const sf::NetPlayer* winner =
        rc->winningPlayer && net ? net->FindPlayer(rc->winningPlayer->number) : nullptr;
    auto result = chat::ResultScreenOf(rc->currentGameMode, rc->currentGameStatus, winner);
    float w = screen.x, h = screen.y;
    sf::Rect picture(w / 2 - 165, h / 2 - 90.5f, 330, 181);
    sf::Rect label(w / 2 - 175, h / 2 - 35, 350, 70);
    // A team win shows only its picture, without text or countdown; if the picture is missing,
    // nothing is drawn.
    if (result == chat::ResultScreen::CounterWin || result == chat::ResultScreen::TerorWin) {
        const auto& art = result == chat::ResultScreen::CounterWin ? CounterText : TerorText;
        if (art) sf::GUI::DrawTexture(picture, art);
        return;
    }
    if (result == chat::ResultScreen::None) return;
    // The label results: the text, then the seconds left of the pause.
    std::string text = result == chat::ResultScreen::Draw ? Text("button81")
                       : result == chat::ResultScreen::FfaWinner
                           ? sf::rich::Escape(winner->nickname) + " " + Text("button80")
                           : Text("button82");
    // The cast drops the fraction, so 4.9 seconds shows as 4. `winner` can be used above because
    // FfaWinner is returned only when a winner was found.
    text += "\n\n" + std::to_string(static_cast<int>(rc->currentRoundTime));
    sf::GUI::SetColor(result == chat::ResultScreen::FfaWinner ? gs.teamAColor : gs.drawColor);
    sf::GUI::Label(label, text, &gs.finalScreenStyle);
    sf::GUI::SetColor(sf::Color::white());
}
