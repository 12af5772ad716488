// The chat: opening the entry, sending, receiving with the sender checks, ageing the lines and
// the notices (see MultiplayerChat.h). The overlay's drawing is in MultiplayerChatOverlay.cpp.
#include "match/MultiplayerChat.h"

#include <array>
#include <utility>

#include "content/src/ContentFiles.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "core/TextTable.h"
#include "match/DeviceKey.h"
#include "match/MultiplayerChatText.h"
#include "match/RoomController.h"
#include "match/RoomHud.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Renderer.h"

namespace {

// The kill feed's icon fields by the name of their tag.
struct IconField {
    // The tag is matched exactly, case included, by IconFor.
    std::string_view weapon;
    // A pointer to member, so one table serves both loading the pictures and looking them up.
    std::shared_ptr<sf::Texture> MultiplayerChat::*field;
    // The bare name; Picture adds the folder and the extension.
    const char* file;
};
// The size has to equal the number of rows. A larger number would still compile, but the extra
// rows would hold null member pointers, which LoadPictures would then dereference.
constexpr std::array<IconField, 23> kIcons = {{
    {"AK47", &MultiplayerChat::AK47, "weapon_ak47"},
    {"AUG", &MultiplayerChat::AUG, "weapon_aug"},
    {"AWP", &MultiplayerChat::AWP, "weapon_awp"},
    {"DEAGLE", &MultiplayerChat::DEAGLE, "weapon_deagle"},
    {"TEC9", &MultiplayerChat::TEC9, "weapon_tec9"},
    {"FAMAS", &MultiplayerChat::FAMAS, "weapon_famas"},
    {"FIVESEVEN", &MultiplayerChat::FIVESEVEN, "weapon_fiveseven"},
    {"GRENADE", &MultiplayerChat::GRENADE, "weapon_grenade"},
    {"KNIFE", &MultiplayerChat::KNIFE, "weapon_knife"},
    {"M3", &MultiplayerChat::M3, "weapon_m3"},
    {"M4A1", &MultiplayerChat::M4A1, "weapon_m4a1"},
    {"M249", &MultiplayerChat::M249, "weapon_m249"},
    {"MAC10", &MultiplayerChat::MAC10, "weapon_mac10"},
    {"MP5", &MultiplayerChat::MP5, "weapon_mp5"},
    {"P90", &MultiplayerChat::P90, "weapon_p90"},
    {"P228", &MultiplayerChat::P228, "weapon_p228"},
    {"M4A4", &MultiplayerChat::M4A4, "weapon_m4a4"},
    {"SG550", &MultiplayerChat::SG550, "weapon_sg550"},
    {"SG552", &MultiplayerChat::SG552, "weapon_sg552"},
    {"USP", &MultiplayerChat::USP, "weapon_usp"},
    {"XM1014", &MultiplayerChat::XM1014, "weapon_xm1014"},
    {"C4", &MultiplayerChat::C4, "weapon_c4"},
    {"SK", &MultiplayerChat::SK, "icon_sk"},
}};

// A picture of the content, loaded once per renderer; none without one (headless runs).
std::shared_ptr<sf::Texture> Picture(sf::Context& ctx, const std::string& name) {
    auto* renderer = ctx.GetService<sf::Renderer>();
    if (!renderer) return nullptr;
    std::string file = "pictures/" + name + ".png";
    // The lookup uses the same path that LoadTexture is given below, so a picture already loaded
    // is shared and its file is not read again.
    if (auto known = renderer->FindTexture(file)) return known;
    auto png = sf::content::ReadContentFile(file);
    return png ? renderer->LoadTexture(file, *png) : nullptr;
}

}  // namespace

void MultiplayerChat::Awake() {
    // Lines from peers go through the sender check first.
    Method(net::SendChatRemote, &MultiplayerChat::SendChatRemoteRpc);
}

// References that are already set are kept; only empty ones are looked up on this node. The
// language is selected here, before Text is asked for a string through xml.
void MultiplayerChat::Start() {
    if (!rc) rc = node()->GetComponent<RoomController>();
    if (!ru) ru = dynamic_cast<sf::Component*>(node()->GetComponent<RoomHud>());
    auto* texts = node()->GetComponent<TextTable>();
    xml = dynamic_cast<sf::Component*>(texts);
    if (texts) texts->SelectLanguage(context().prefs.GetInt(languagesPrefsName, 0));
    chatState = ChatState::None;
    GameSettings::Get().updateChatMessages = true;
    LoadPictures();
}

void MultiplayerChat::LoadPictures() {
    // Only empty fields are filled, so a picture assigned beforehand stays, and a further call
    // tries again just those that failed to load.
    for (const IconField& icon : kIcons)
        if (!(this->*icon.field)) this->*icon.field = Picture(context(), icon.file);
    if (!HeadShot) HeadShot = Picture(context(), "icon_headshot");
    if (!Pause) Pause = Picture(context(), "button_pause");
    // The result pictures name the winning team in words.
    if (!CounterText) CounterText = Picture(context(), "result_counter");
    if (!TerorText) TerorText = Picture(context(), "result_terorist");
}

// Returns the address of the field, not the picture. The result is nullptr for an unknown tag, and
// the field it points to may itself be empty when the picture could not be loaded, so a caller has
// two cases to check.
std::shared_ptr<sf::Texture>* MultiplayerChat::IconFor(std::string_view weapon) {
    for (const IconField& icon : kIcons)
        if (icon.weapon == weapon) return &(this->*icon.field);
    return nullptr;
}

std::string MultiplayerChat::Text(const std::string& key) const {
    auto* texts = dynamic_cast<const TextTable*>(xml.Get());
    // Without a text table the key itself is returned, so a label shows something like "button67"
    // instead of being blank.
    return texts ? texts->Text(key) : key;
}

// The room's own record of the local player comes first, because receivers compare the name in a
// chat line with the nickname in their record of the sender. The client's nickname is the fallback
// while there is no local player, and without a client the name is empty.
std::string MultiplayerChat::LocalNickname() const {
    auto* net = context().GetService<sf::NetworkClient>();
    if (!net) return "";
    if (const sf::NetPlayer* me = net->localPlayer()) return me->nickname;
    return net->nickname();
}

void MultiplayerChat::ChatMenu() {
    OpenEntry(ChatState::Public);
}

void MultiplayerChat::TeamChatMenu() {
    OpenEntry(ChatState::Team);
}

// Shared by both chat keys; the state set here later decides in Update whether the line goes to
// the team or to all.
void MultiplayerChat::OpenEntry(ChatState state) {
    if (auto* input = context().GetService<sf::Input>()) input->StartTextInput();
    chatState = state;
    chatLabel = "Say:";
    const sf::GuiStyle& label = GameSettings::Get().guiSkin.label;
    // The label's width is a margin of 5 plus the measured text. Without a Gui to measure with,
    // only the margin remains.
    chatLabelWidth = 5;
    if (sf::Gui* gui = sf::GUI::Get()) chatLabelWidth += gui->CalcSize(label, chatLabel).x;
    StartRoutine("ClearChat", ClearChat());
}

sf::Routine MultiplayerChat::ClearChat() {
    GameSettings::Get().updateChatMessages = true;
    // Clearing waits for the end of the frame, so that whatever this frame still puts into the
    // entry, such as the letter of the key that opened it, is wiped as well.
    co_await sf::WaitForEndOfFrame();
    chatInput.clear();
}

// The text is cleaned and cut before it leaves, but ourName is sent as it is: the receiver
// compares it letter for letter with the sender's nickname and cleans it only afterwards.
void MultiplayerChat::SendChat(const std::string& ourName, const std::string& text, int team,
                               bool isTeamChat) {
    if (!chat::HasText(text)) return;
    auto* net = context().GetService<sf::NetworkClient>();
    if (!net) return;
    // A team line travels only to the team: the relay hands it to the players whose "Team"
    // is the sender's, and the receivers still check it (SendChatRemote).
    net->Rpc(net::RoomControllerViewId, net::SendChatRemote,
             isTeamChat ? sf::RpcTarget::Team : sf::RpcTarget::All,
             {ourName, chat::CleanPeerText(text, chat::kMaxTextLetters), team, isTeamChat});
}

void MultiplayerChat::SendChatRemoteRpc(std::string senderName, std::string text, int senderTeam,
                                        bool isTeamChat, const sf::CallInfo& call) {
    // Only calls with a sender number are checked; a call with sender 0 has no player to compare
    // with and passes straight on.
    if (call.sender != 0) {
        // A line speaks for its sender only: another player's name or team gives it away.
        auto* net = context().GetService<sf::NetworkClient>();
        const sf::NetPlayer* sender = net ? net->FindPlayer(call.sender) : nullptr;
        // A sender without a "Team" property counts as TeamNone, so a line from a player not yet
        // in a team is accepted if it claims TeamNone too.
        int team = sender ? props::IntOr(sender->properties, net::Team, TeamNone) : TeamNone;
        if (!sender || senderName != sender->nickname || senderTeam != team) {
            // The log names the sender by number, since the claimed name is peer text that has
            // just failed the check.
            log().Warning("MultiplayerChat: a chat line not from its sender " +
                          std::to_string(call.sender) + " dropped");
            return;
        }
    }
    SendChatRemote(std::move(senderName), std::move(text), senderTeam, isTeamChat);
}

// Adds a line to the display list, on the assumption that name and team were already checked by
// SendChatRemoteRpc. Without a room controller the local team is unknown, so team lines are
// dropped.
void MultiplayerChat::SendChatRemote(std::string senderName, std::string text, int senderTeam,
                                     bool isTeamChat) {
    // The other team's team lines are never shown here.
    if (isTeamChat && (!rc || senderTeam != rc->ourTeam)) return;
    GameSettings& gs = GameSettings::Get();
    Message line;
    line.senderName = chat::CleanPeerText(senderName, chat::kMaxNameLetters);
    line.senderTeamColor = senderTeam == TeamA   ? gs.teamAColor
                           : senderTeam == TeamB ? gs.teamBColor
                                                 : gs.HUDColor;
    // Cleaned again on arrival, because a peer need not have cleaned what it sent.
    line.text = chat::CleanPeerText(text, chat::kMaxTextLetters);
    line.isTeamChat = isTeamChat ? "[T]" : "";
    line.timer = kLineSeconds;
    // Newest first, so cutting the tail below removes the oldest lines.
    messages.insert(messages.begin(), std::move(line));
    // A negative limit is raised to 0 before the cast; as a size_t it would become huge and
    // nothing would be cut. With a limit of 5, a sixth line pushes out the one at index 5, and
    // with 0 even the new line goes.
    size_t limit = static_cast<size_t>(std::max(0, gs.chatMessagesLimit));
    if (messages.size() > limit) messages.resize(limit);
    gs.updateChatMessages = true;
}

chat::ResultScreen MultiplayerChat::CurrentResult() const {
    if (!rc) return chat::ResultScreen::None;
    auto* net = context().GetService<sf::NetworkClient>();
    // An "FFA" winner who has left the room counts as no winner.
    bool winner = rc->winningPlayer && net && net->FindPlayer(rc->winningPlayer->number);
    return chat::ResultScreenOf(rc->currentGameMode, rc->currentGameStatus, winner);
}

void MultiplayerChat::Update() {
    GameSettings& gs = GameSettings::Get();
    float dt = sf::Component::time().deltaTime();  // `time` is the carrier notice's countdown
    for (Message& m : messages) {
        // A line's timer runs down past 0 and is then parked at -1, which marks it as expired.
        // From 0.01 with a frame of 0.016 it falls to -0.006; the next frame sets -1 and raises
        // the update flag, and later frames leave the line alone.
        if (m.timer > 0) {
            m.timer -= dt;
        } else if (m.timer != -1) {
            m.timer = -1;
            gs.updateChatMessages = true;
        }
    }
    if (const sf::Input* input = context().GetService<sf::Input>()) {
        // The chat keys count only while the entry is closed; otherwise typing their letters into
        // a message would open it anew. A key that DeviceKey cannot translate opens nothing, and
        // the public chat wins if both go down together.
        if (chatState == ChatState::None) {
            auto all = DeviceKey(gs.playerKeys[15]);
            auto team = DeviceKey(gs.playerKeys[16]);
            if (all && input->GetKeyDown(*all)) {
                ChatMenu();
            } else if (team && input->GetKeyDown(*team)) {
                TeamChatMenu();
            }
        } else if (input->inputString().find('\n') != std::string::npos) {
            sendPressed_ = true;  // return sends, as the Send button does
        }
    }
    if (sendPressed_) {
        // Reset even when no entry is open, so that a leftover press cannot send the next message
        // as soon as its entry opens.
        sendPressed_ = false;
        if (chatState != ChatState::None) {
            sf::GUI::DropFocus();
            // SendChat ignores an entry without text, yet the steps below still run, so return on
            // an empty entry simply closes it.
            SendChat(LocalNickname(), chatInput, rc ? rc->ourTeam : TeamNone,
                     chatState == ChatState::Team);
            StartRoutine("ClearChat", ClearChat());
            chatState = ChatState::None;
            // Ends the text input that OpenEntry started.
            if (auto* input = context().GetService<sf::Input>()) input->StopTextInput();
        }
    }
    AgeNotices(dt);
}

void MultiplayerChat::AgeNotices(float dt) {
    // Counted once per frame, so each notice stays up for its seconds however many GUI passes
    // the frame runs.
    GameSettings& gs = GameSettings::Get();
    // The countdown sits behind the flag in the condition, so it runs only while the notice is up.
    // It is refilled on expiry, ready for the next showing; the AB notice below works the same
    // way.
    if (gs.ShowMessageBombMe && (time -= dt) <= 0) {
        gs.ShowMessageBombMe = false;
        time = 9;
    }
    if (gs.Diffuse) {
        // diffuseBas limits the announcement to the first frame of the notice and is released when
        // the notice expires.
        if (!diffuseBas && rc) rc->PlayAnnouncer(rc->Diffuse);
        diffuseBas = true;
        if ((time4 -= dt) <= 0) {
            gs.Diffuse = diffuseBas = false;
            time4 = 5;
        }
    }
    if (gs.AB && (time3 -= dt) <= 0) {
        gs.AB = false;
        time3 = 5;
    }
    if (gs.C4on) {
        // time2W records that the bomb place notice has had its time. While C4on holds, the notice
        // shows until time2 runs out and then stays off; only C4on going false allows another
        // showing.
        gs.ShowBombPlace = !time2W;
        if (!time2W && (time2 -= dt) <= 0) {
            gs.ShowBombPlace = false;
            time2W = true;
            time2 = 5;
        }
    } else {
        time2W = false;
    }
    // The result's announcement, once per result.
    if (rc && rc->SoundBas == 0) {
        auto result = CurrentResult();
        // Other results make no sound and leave SoundBas at 0, so the check goes on each frame
        // until a team win appears. Setting it to 1 then stops the repeat.
        if (result == chat::ResultScreen::CounterWin || result == chat::ResultScreen::TerorWin) {
            rc->PlayAnnouncer(result == chat::ResultScreen::CounterWin ? rc->ctWin : rc->tWin);
            rc->SoundBas = 1;
        }
    }
}
