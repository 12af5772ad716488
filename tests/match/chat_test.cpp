// The chat and the overlay's rules: what a received line keeps, which kill lines get which
// icon, which result screen a mode and status show, and chat lines between two clients of a
// room: sent, filtered by team, capped to the newest three and checked against their sender.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/ActionReport.h"
#include "match/MultiplayerChat.h"
#include "match/MultiplayerChatText.h"
#include "match/RoomController.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/gui/Utf8.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Texture.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// Checks the chat and overlay from the plain text rules up to lines exchanged through a relay
// process. The first tests call the chat functions directly with tables of cases. The room tests
// send a line from one client, step the net and read the other client's messages, either through
// SendChat or through a raw remote call that skips it. The overlay tests set fields of the
// controller, step so the GUI draws, and then inspect the recorded controls. The key tests feed
// scripted input and watch the chat state.
TEST(ChatText, MarkupIsStrippedAndALoneLessThanStays) {
    // A tag runs from a < to the next >, whatever lies between. So "1<2 and 3>2" loses "<2 and 3>"
    // and leaves "12", and "<<b>>" loses "<<b>" and leaves the last >.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<b>c</b>", "ac"},
        {"<<b>>", ">"},
        {"a < b", "a < b"},
        {"1<2 and 3>2", "12"},
        {"<color=red>red</color> text", "red text"},
        {"<a\n<b>c", "<a\nc"},  // a tag does not run over a line break
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chat::StripMarkup(c.in), c.out) << c.in;
}

TEST(ChatText, PeerTextIsCutOnLetterBoundaries) {
    // 30 Cyrillic letters (two bytes each) keep 28 whole letters.
    std::string russian;
    for (int i = 0; i < 30; ++i)
        russian += "Ж";
    std::string cut = chat::CleanPeerText(russian, chat::kMaxTextLetters);
    EXPECT_EQ(sf::utf8::CountCodePoints(cut), chat::kMaxTextLetters);
    // 28 letters of two bytes make 56 bytes. A limit counted in bytes would have kept 14 letters,
    // and an odd one would split a letter.
    EXPECT_EQ(cut.size(), 2 * chat::kMaxTextLetters);
    // The markup goes first, so tags do not use up the letters.
    EXPECT_EQ(chat::CleanPeerText("<b><i>مرحبا</i></b>", 3), "مرح");
    // Text below the limit comes back unchanged, without padding.
    EXPECT_EQ(chat::CleanPeerText("short", 28), "short");
}

TEST(ChatText, OnlySpacesIsNoText) {
    EXPECT_FALSE(chat::HasText(""));
    EXPECT_FALSE(chat::HasText("     "));
    EXPECT_TRUE(chat::HasText("  a "));
}

// The tag has to stand at the end, so words before it are accepted but a trailing space is not.
// The Hd ending belongs to the tag and is refused for weapons without a head-shot form.
TEST(KillFeed, TagsSelectTheirIconAndTheHeadShotMark) {
    struct Case {
        const char* middle;
        const char* weapon;  // nullptr: no icon, the row stays empty
        bool headShot;
    } cases[] = {
        {"[AK47]", "AK47", false},       {"[AK47]Hd", "AK47", true},
        {"[M4A1]", "M4A1", false},       {"[M4A4]Hd", "M4A4", true},
        {"[KNIFE]Hd", "KNIFE", true},    {"[XM1014]", "XM1014", false},
        {"killed [USP]", "USP", false},  {"[GRENADE]", "GRENADE", false},
        {"[C4]", "C4", false},           {"[SK]", "SK", false},
        {"[GRENADE]Hd", nullptr, false},  // no head-shot form
        {"[C4]Hd", nullptr, false},      {"[GLOCK]", nullptr, false},
        {"[AK47] ", nullptr, false},  // the tag must end the text
        {"AK47", nullptr, false},        {"", nullptr, false},
    };
    // A bare overlay without textures is enough, because IconFor returns the address of the icon
    // field: non-null means the field exists, not that a picture is loaded.
    MultiplayerChat overlay;
    for (const Case& c : cases) {
        auto icon = chat::KillIconOf(c.middle);
        if (!c.weapon) {
            EXPECT_FALSE(icon) << c.middle;
            continue;
        }
        // Fatal on purpose, since the checks below read through icon.
        ASSERT_TRUE(icon) << c.middle;
        EXPECT_EQ(icon->weapon, c.weapon) << c.middle;
        EXPECT_EQ(icon->headShot, c.headShot) << c.middle;
        EXPECT_NE(overlay.IconFor(icon->weapon), nullptr) << "no icon field for " << c.middle;
    }
}

// The winner flag matters in free-for-all at status 3, where it chooses between the two screens.
// With status 0 or 1 a winner in the room still brings up no screen, and neither does an empty
// mode.
TEST(Results, ScreensPerModeAndStatus) {
    using chat::ResultScreen;
    struct Case {
        const char* mode;
        int status;
        bool winnerInRoom;
        ResultScreen screen;
    } cases[] = {
        {net::ModeNormal, 0, false, ResultScreen::None},
        {net::ModeNormal, 1, false, ResultScreen::CounterWin},
        {net::ModeNormal, 2, false, ResultScreen::TerorWin},
        {net::ModeTdm, 1, false, ResultScreen::CounterWin},
        {net::ModeTdm, 2, false, ResultScreen::TerorWin},
        {net::ModeTdm, 3, false, ResultScreen::Draw},
        {net::ModeFfa, 3, true, ResultScreen::FfaWinner},
        {net::ModeFfa, 3, false, ResultScreen::FfaNoWinner},  // the winner left
        {net::ModeFfa, 0, true, ResultScreen::None},
        {net::ModeFfa, 1, true, ResultScreen::None},
        {"", 1, false, ResultScreen::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chat::ResultScreenOf(c.mode, c.status, c.winnerInRoom), c.screen)
            << c.mode << " " << c.status;
}

// Two clients of a team-deathmatch room, one in each team.
class ChatRoom : public ::testing::Test {
protected:
    // A fatal failure in here makes googletest skip the test body, so the tests can rely on both
    // teams being set.
    void SetUp() override {
        ASSERT_TRUE(f.ok());
        f.Join(0, TeamA);
        f.Join(1, TeamB);
        ASSERT_TRUE(
            f.net.StepUntil([&] { return f.rc(0).ourTeam == TeamA && f.rc(1).ourTeam == TeamB; }));
        // Each device knows its own team by now; these frames let the other one learn it, which
        // the check of a line's sender depends on.
        f.net.Step(5);
    }
    MultiplayerChat& chatOf(int i) { return *f.rc(i).mc; }
    // Copies the texts in list order, newest first.
    std::vector<std::string> texts(int i) {
        std::vector<std::string> out;
        for (const auto& m : chatOf(i).messages)
            out.push_back(m.text);
        return out;
    }
    // Sends as device i under its own nickname and team, then steps long enough for the line to
    // reach the other client.
    void Send(int i, const std::string& text, bool team = false) {
        {
            sf::ContextScope scope(f.net[i]);
            chatOf(i).SendChat(f.local(i).nickname, text, f.rc(i).ourTeam, team);
        }
        f.net.Step(5);
    }
    // A remote call as a cheating client could send it.
    void SendRaw(int i, const std::string& name, const std::string& text, int team,
                 bool teamLine = false) {
        {
            sf::ContextScope scope(f.net[i]);
            // Goes to the others, so the sender's own list gains nothing. SendChat is skipped,
            // which leaves name, team and team mark entirely to the caller. The arguments must
            // keep the order the receiver reads: name, text, team, team mark.
            f.client(i).Rpc(net::RoomControllerViewId, net::SendChatRemote, sf::RpcTarget::Others,
                            {name, text, team, teamLine});
        }
        f.net.Step(5);
    }
    // googletest builds a new fixture object for each test, so every test starts with a fresh room
    // and empty chats.
    MatchFixture f{2, net::ModeTdm};
};

TEST_F(ChatRoom, LinesReachBothClientsNewestFirstAndOnlyThreeStay) {
    // A line of spaces is dropped for the sender too, not just for the receiver.
    Send(0, "   ");
    EXPECT_TRUE(chatOf(0).messages.empty());
    EXPECT_TRUE(chatOf(1).messages.empty());

    Send(0, "hi <b>all</b>");
    ASSERT_EQ(chatOf(1).messages.size(), 1u);
    // Refers into the list itself, so it must not be used after the next Send, which changes that
    // list.
    const auto& line = chatOf(1).messages.front();
    EXPECT_EQ(line.text, "hi all");
    EXPECT_EQ(line.senderName, f.local(0).nickname);
    EXPECT_EQ(line.senderTeamColor, GameSettings::Get().teamAColor);
    EXPECT_EQ(line.isTeamChat, "");
    EXPECT_GT(line.timer, MultiplayerChat::kLineSeconds - 1);  // 25 s, a few frames aged
    EXPECT_LE(line.timer, MultiplayerChat::kLineSeconds);

    // With "hi all" these three make four lines, so the oldest is pushed out on both clients.
    Send(1, "Привет");
    Send(0, "третья");
    Send(1, "fourth");
    for (int i : {0, 1})
        EXPECT_EQ(texts(i), (std::vector<std::string>{"fourth", "третья", "Привет"})) << i;
    // The newest line came from device 1, hence team B's colour on device 0's screen.
    EXPECT_EQ(chatOf(0).messages.front().senderTeamColor, GameSettings::Get().teamBColor);
}

// Counts the chat calls that reach a client, whatever the chat then makes of them.
class ChatCallCounter : public sf::Component {
public:
    // Answers to the same remote name as the chat. Placed on the controller's node, it gets each
    // call that arrives there, including those whose line the chat then refuses.
    ChatCallCounter() {
        Method(net::SendChatRemote, [this](const sf::CallInfo&) { ++calls; });
    }
    int calls = 0;
};

TEST_F(ChatRoom, TeamLinesStayInTheSendersTeam) {
    auto* arrived = f.rc(0).node()->AddComponent<ChatCallCounter>();
    Send(1, "rush B", true);
    ASSERT_EQ(chatOf(1).messages.size(), 1u);
    EXPECT_EQ(chatOf(1).messages.front().isTeamChat, "[T]");
    EXPECT_TRUE(chatOf(0).messages.empty());
    // An empty message list alone would not tell a line that was held back from one that arrived
    // and was refused; the count does.
    EXPECT_EQ(arrived->calls, 0) << "the other team's client is never sent the team line";
    Send(1, "gl hf");
    // A public line raises the count, which shows that the zero above was not a counter out of
    // action.
    EXPECT_EQ(arrived->calls, 1);
    EXPECT_EQ(texts(0), std::vector<std::string>{"gl hf"});

    // Sent round the relay's team rule, a team line still is not shown to the other team.
    SendRaw(1, f.local(1).nickname, "B long", TeamB, true);
    // The call did arrive this time, so the unchanged list below is the work of the receiving
    // client's own team check.
    EXPECT_EQ(arrived->calls, 2);
    EXPECT_EQ(texts(0), std::vector<std::string>{"gl hf"});
}

TEST_F(ChatRoom, ForgedLinesAreDropped) {
    // Another player's name, a team that is not the sender's, a name not in the room.
    SendRaw(1, f.local(0).nickname, "I am zero", TeamA);
    // The right name with the wrong team: device 1 plays in team B.
    SendRaw(1, f.local(1).nickname, "I am in A", TeamA);
    SendRaw(1, " nobody ", "ghost", TeamB);
    // One check covers all three forged lines, as each of them would have left an entry.
    EXPECT_TRUE(chatOf(0).messages.empty());
    // The sender's own name and team pass.
    SendRaw(1, f.local(1).nickname, "honest", TeamB);
    // The honest line took the same raw route, so the others were refused for their contents and
    // not for how they were sent.
    EXPECT_EQ(texts(0), std::vector<std::string>{"honest"});
}

TEST_F(ChatRoom, ExpiredLinesStayListedUntilPushedOut) {
    Send(0, "old");
    // Less than one frame of about 0.017 s, so the first step already runs it out.
    chatOf(0).messages.front().timer = 0.001f;
    f.net.Step(3);
    ASSERT_EQ(chatOf(0).messages.size(), 1u);
    // -1 marks an expired line. The remaining steps leave it at that value instead of counting
    // further down, and the entry stays in the list.
    EXPECT_EQ(chatOf(0).messages.front().timer, -1);
}

}  // namespace

namespace {

// One client with a recording GUI on a 1000 x 461 screen, and named stand-ins for the pictures.
struct OverlayFixture {
    OverlayFixture() : f(1, net::ModeTdm) {
        canvas.SetSize({1000, 461});
        gui = &f.net[0].AddService<sf::Gui>(f.net[0], canvas, feed);
        gui->SetRecording(true);
        MultiplayerChat& mc = *f.rc(0).mc;
        // IconFor points at the field, so assigning through it installs the picture. The texture's
        // name comes back as the caption of the recorded control, which is how the tests recognise
        // it.
        for (const char* weapon : {"AK47", "KNIFE", "C4"})
            *mc.IconFor(weapon) = std::make_shared<sf::Texture>(weapon, 56, 28);
        mc.HeadShot = std::make_shared<sf::Texture>("HeadShot", 30, 28);
        f.rc(0).showScoreBoard = false;
    }
    std::vector<sf::RecordedControl> Drawn(sf::GuiControlKind kind) {
        // Fields set just before the call need a frame to be drawn, so stepping comes before
        // reading.
        f.net.Step(2);
        // Returned as copies, which stay usable after later frames record anew.
        std::vector<sf::RecordedControl> out;
        for (const sf::RecordedControl& c : gui->recorded())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    // The canvas and feed are declared before f so that they outlive it: members are destroyed in
    // reverse order, and the Gui held by f's context was made from both.
    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    MatchFixture f;
    sf::Gui* gui = nullptr;
};

ActionReport KillLine(const std::string& middle) {
    ActionReport r;
    r.leftText = " killer ";
    r.middleText = middle;
    r.rightText = " victim ";
    return r;
}

TEST(Overlay, KillFeedRowsShowTheirIconsAndAnUnknownTagLeavesItsRowEmpty) {
    OverlayFixture o;
    ASSERT_TRUE(o.f.ok());
    o.f.rc(0).actionWeaponsReports = {KillLine("[AK47]Hd"), KillLine("[GLOCK]"),
                                      KillLine("[KNIFE]"), KillLine("[C4]")};
    GameSettings::Get().updateWeaponActionReports = true;
    struct Seen {
        std::string name;
        float y;
    };
    std::vector<Seen> seen;
    // The band of y from 45 up to 200 picks out the kill feed from the other textures on the
    // screen.
    for (const sf::RecordedControl& c : o.Drawn(sf::GuiControlKind::Texture))
        if (c.rect.y >= 45 && c.rect.y < 200) seen.push_back({c.caption, c.rect.y});
    // Four pictures from four reports: AK47 brings two with its head-shot mark, [GLOCK] none,
    // KNIFE and C4 one each. Fatal, because the checks below index the list.
    ASSERT_EQ(seen.size(), 4u);
    // Row 0 with its head-shot mark, row 1 empty, rows 2 and 3 in their own places.
    EXPECT_EQ(seen[0].name, "AK47");
    EXPECT_EQ(seen[1].name, "HeadShot");
    EXPECT_FLOAT_EQ(seen[0].y, 45.5f);
    EXPECT_FLOAT_EQ(seen[1].y, 45.5f);
    EXPECT_EQ(seen[2].name, "KNIFE");
    // Rows are 25 apart: 45.5 + 2 * 25 = 95.5. Had the empty row been closed up, KNIFE would stand
    // at 70.5.
    EXPECT_FLOAT_EQ(seen[2].y, 95.5f);
    EXPECT_EQ(seen[3].name, "C4");
    EXPECT_FLOAT_EQ(seen[3].y, 120.5f);
}

TEST(Overlay, TheFreeForAllResultNamesAWinnerStillInTheRoom) {
    OverlayFixture o;
    ASSERT_TRUE(o.f.ok());
    RoomController& rc = o.f.rc(0);
    // Sets mode and status on each call, so both readings start from the same result and differ by
    // the winner alone.
    auto resultLabel = [&]() -> std::string {
        rc.currentGameMode = net::ModeFfa;
        rc.currentGameStatus = 3;
        // "button8" is part of both "button80" and "button82", so one search finds the label with
        // or without a winner.
        for (const sf::RecordedControl& c : o.Drawn(sf::GuiControlKind::Label))
            if (c.caption.find("button8") != std::string::npos) return c.caption;
        return "";
    };
    rc.winningPlayer = sf::PlayerRef{o.f.local(0).number};
    // rfind from position 0 can match only at the very start, so this tests the beginning of the
    // caption and leaves the rest open.
    EXPECT_EQ(resultLabel().rfind(o.f.local(0).nickname + " button80\n\n", 0), 0u);
    // The room holds a single player, so this number belongs to nobody and the label must do
    // without a name.
    rc.winningPlayer = sf::PlayerRef{o.f.local(0).number + 50};  // gone from the room
    EXPECT_EQ(resultLabel().rfind("button82\n\n", 0), 0u);
}

}  // namespace

namespace {

TEST(ChatOverRelay, TwoClientsExchangeLinesThroughARelayProcess) {
    MatchFixture f(2, net::ModeTdm, {}, {}, true, SITEFALL_RELAY_PATH);
    ASSERT_TRUE(f.ok()) << f.net.error();
    // Both join the same team, otherwise the team line in the second case would not be delivered.
    f.Join(0, TeamA);
    f.Join(1, TeamA);
    ASSERT_TRUE(f.net.StepUntil(
        [&] { return f.rc(0).ourTeam == TeamA && f.rc(1).ourTeam == TeamA; }, 3000));
    // Both sides' "Team" must have crossed before the sender check can pass.
    f.net.Step(200);
    struct Line {
        int from;
        const char* text;
        bool team;
    } lines[] = {{0, "مرحبا يا فريق", false}, {1, "Привет <i>всем</i>", true}};
    for (const Line& l : lines) {
        {
            sf::ContextScope scope(f.net[l.from]);
            f.rc(l.from).mc->SendChat(f.local(l.from).nickname, l.text, TeamA, l.team);
        }
        int to = 1 - l.from;
        ASSERT_TRUE(f.net.StepUntil(
            [&] {
                // Waiting for a non-empty list would not do: in the second case device 0 already
                // lists its own line, so the newest sender's name has to be compared.
                const auto& m = f.rc(to).mc->messages;
                return !m.empty() && m.front().senderName == f.local(l.from).nickname;
            },
            3000))
            << l.text;
    }
    EXPECT_EQ(f.rc(0).mc->messages.front().text, "Привет всем");
    // The team mark also survives the trip through the relay process.
    EXPECT_EQ(f.rc(0).mc->messages.front().isTeamChat, "[T]");
    // Device 1's own later line stands at index 0, so the one it received from device 0 has moved
    // to index 1.
    EXPECT_EQ(f.rc(1).mc->messages.at(1).text, "مرحبا يا فريق");
}

}  // namespace

namespace {

// One player of a team-deathmatch room at the desktop keys.
struct KeysRoom {
    KeysRoom() {
        keys = &f.AddKeys(0);
        f.Join(0, TeamA);
        // The result is stored because googletest's fatal assertions cannot be used in a
        // constructor; each test asserts it first.
        joined = f.net.StepUntil([&] { return f.rc(0).ourTeam == TeamA; });
    }
    // Holds the key for a single frame and releases it before the next, so one press is seen as
    // one.
    void Press(sf::Key key) {
        keys->PressKey(key);
        f.net.Step();
        keys->ReleaseKey(key);
        f.net.Step(2);
    }
    MatchFixture f{1, net::ModeTdm};
    sf::ScriptedInput* keys = nullptr;
    bool joined = false;
};

TEST(ChatKeys, TOpensTheLineToAllYTheTeamLineAndReturnSends) {
    KeysRoom room;
    ASSERT_TRUE(room.f.ok() && room.joined);
    MatchFixture& f = room.f;
    sf::ScriptedInput* keys = room.keys;
    MultiplayerChat& mc = *f.rc(0).mc;
    auto press = [&](sf::Key key) { room.Press(key); };
    // Both keys run through the same steps and differ in the state they open and the mark on the
    // line sent.
    struct Case {
        sf::Key key;
        ChatState state;
        const char* mark;
    } cases[] = {{sf::Key::T, ChatState::Public, ""}, {sf::Key::Y, ChatState::Team, "[T]"}};
    for (const Case& c : cases) {
        press(c.key);
        ASSERT_EQ(mc.chatState, c.state);
        EXPECT_TRUE(keys->textInput) << "the keyboard is asked for";
        press(c.key);  // typed into the open entry: nothing reopens
        EXPECT_EQ(mc.chatState, c.state);
        // PressKey enters no letters, so the text is put into the entry directly. Return arrives
        // as typed text, not as a key press.
        mc.chatInput = "gg";
        keys->TypeText("\n");
        f.net.Step(5);
        EXPECT_EQ(mc.chatState, ChatState::None);
        EXPECT_FALSE(keys->textInput);
        ASSERT_FALSE(mc.messages.empty());
        EXPECT_EQ(mc.messages.front().text, "gg");
        EXPECT_EQ(mc.messages.front().isTeamChat, c.mark);
        // The entry is emptied after sending, so the next round does not begin with the old text.
        EXPECT_EQ(mc.chatInput, "");
    }
    // One line per round: pressing the opening key again inside the entry sent nothing.
    EXPECT_EQ(mc.messages.size(), 2u);
}

TEST(ChatKeys, MenuKeysTypedIntoTheEntryAreOnlyLetters) {
    KeysRoom room;
    ASSERT_TRUE(room.f.ok() && room.joined);
    MatchFixture& f = room.f;
    sf::ScriptedInput* keys = room.keys;
    RoomController& rc = f.rc(0);
    // Closes both windows first, so a flag found set later must come from a key press.
    rc.showScoreBoard = rc.showBuyMenu = false;
    auto press = [&](sf::Key key) { room.Press(key); };
    press(sf::Key::T);
    ASSERT_EQ(rc.mc->chatState, ChatState::Public);
    for (sf::Key key : {sf::Key::Tab, sf::Key::B}) {
        press(key);
        // Checked after each key, so the message names the one that got through.
        EXPECT_FALSE(rc.showScoreBoard || rc.showBuyMenu) << static_cast<int>(key);
    }
    EXPECT_EQ(rc.mc->chatState, ChatState::Public);
    // Return closes the entry; then the same keys open their windows.
    keys->TypeText("\n");
    f.net.Step(3);
    ASSERT_EQ(rc.mc->chatState, ChatState::None);
    press(sf::Key::B);
    // The same key works once the entry is closed, which shows that the open entry was what held
    // it back.
    EXPECT_TRUE(rc.showBuyMenu);
    press(sf::Key::Tab);
    EXPECT_TRUE(rc.showScoreBoard);
}

}  // namespace

namespace {

TEST(Overlay, ATeamWinIsAnnouncedOnceAndTheDefuseNoticeForItsFiveSeconds) {
    OverlayFixture o;
    ASSERT_TRUE(o.f.ok());
    RoomController& rc = o.f.rc(0);
    rc.currentGameMode = net::ModeTdm;
    rc.currentGameStatus = 2;
    o.f.net.Step(2);
    EXPECT_EQ(rc.lastAnnouncement, rc.tWin);
    EXPECT_EQ(rc.SoundBas, 1);
    // Cleared so that a repeat would show: the status stays at 2 for ten more frames, and the text
    // must remain empty.
    rc.lastAnnouncement.clear();
    o.f.net.Step(10);
    EXPECT_EQ(rc.lastAnnouncement, "") << "announced again";

    // The notice counts frames, not GUI passes: it is up after 4.5 s and gone after 5.
    GameSettings& gs = GameSettings::Get();
    // Ends the win before the notice is tested, so the next announcement can only be the notice's.
    rc.currentGameStatus = 0;
    gs.Diffuse = true;
    o.f.net.StepSeconds(4.5f);
    EXPECT_TRUE(gs.Diffuse);
    EXPECT_NE(o.gui->FindControl("button108", sf::GuiControlKind::Box), nullptr);
    EXPECT_EQ(rc.lastAnnouncement, rc.Diffuse);
    // 4.5 + 0.6 = 5.1 s, just past the five seconds; flag and box must both be gone by then.
    o.f.net.StepSeconds(0.6f);
    EXPECT_FALSE(gs.Diffuse);
    EXPECT_EQ(o.gui->FindControl("button108", sf::GuiControlKind::Box), nullptr);
}

}  // namespace

namespace {

TEST(Overlay, TheCameraButtonShowsWithoutAPlayerAndStepsThroughTheFollowList) {
    OverlayFixture o;
    ASSERT_TRUE(o.f.ok());
    RoomController& rc = o.f.rc(0);
    o.f.net.Step(2);
    const sf::RecordedControl* button = o.gui->FindControl("CAMERA");
    // The button is drawn even with an empty follow list, but disabled.
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->enabled) << "nobody to follow";
    sf::Node* first = o.f.net[0].world.CreateNode("First");
    sf::Node* second = o.f.net[0].world.CreateNode("Second");
    rc.FollowCamAll = {first, second};
    // Index 1 is the last of the two entries, so the next step has to wrap round.
    rc.WFollowCam = 1;
    o.f.net.Step(2);
    // Looked up again, because the earlier pointer leads into the controls of a frame that has
    // since been redrawn.
    button = o.gui->FindControl("CAMERA");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->enabled);
    // Filled again right before the tap, so the step runs over two entries whatever the frames
    // above did to the list.
    rc.FollowCamAll = {first, second};
    o.feed.Tap(button->rect.center());
    o.f.net.Step(3);
    // 1 + 1 = 2 equals the size of the list, so the index returns to 0.
    EXPECT_EQ(rc.WFollowCam, 0) << "past the last entry, back to the first";
}

}  // namespace
