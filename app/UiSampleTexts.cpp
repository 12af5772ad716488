// The window sheet (see UiSampleTexts.h). Rectangles are those of the windows themselves;
// where a window draws a value that is not a text of the table (a room, a map, a number),
// the sheet shows a typical one.
#include "app/UiSampleTexts.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/input/Input.h"
#include "settings/SetupGUIStyles.h"
#include "settings/xmlReader.h"

namespace uisample {

namespace {

using sf::Rect;

// Runs once, for SampleWindows(). Names and texts are string_views of literals, which live as long
// as the program. A text put together at run time would need storage of its own, or its view would
// dangle. The order of places is also the order in which TextSheet draws them.
std::vector<SampleWindow> MakeWindows() {
    std::vector<SampleWindow> w;
    // The lobby's five buttons under the main menu.
    w.push_back({"PlayAfter",
                 {225, 240},
                 false,
                 {{"{button5}", {0, 0, 225, 40}, Look::Button},
                  {"{button6}", {0, 50, 225, 40}, Look::Button},
                  {"{button7}", {0, 100, 225, 40}, Look::Button},
                  {"{button8}", {0, 150, 225, 40}, Look::Button},
                  {"{button9}", {0, 200, 225, 40}, Look::Button}}});
    // Rectangles are x, y, width, height from the window's corner. Widths are the windows' own and
    // may run past the edge: "1.70" starts at 210 and is 300 wide in a window of 350, so RoomFor()
    // leaves it 140. The trailing true on the first pair of arrows draws them disabled.
    w.push_back({"Options",
                 {350, 270},
                 true,
                 {{"{button2}", {15, 0, 300, 35}, Look::Label},
                  {"", {322, 1, 28, 29}, Look::Close},
                  {"{button83}", {15, 40, 300, 30}, Look::Label},
                  {"<", {15, 70, 25, 25}, Look::Arrow, true},
                  {"1000 x 461", {45, 70, 175, 25}, Look::Value},
                  {">", {225, 70, 25, 25}, Look::Arrow, true},
                  {"{button84}", {15, 100, 300, 30}, Look::Label},
                  {"<", {15, 130, 25, 25}, Look::Arrow},
                  {"High", {45, 130, 175, 25}, Look::Value},
                  {">", {225, 130, 25, 25}, Look::Arrow},
                  {"{button85}", {15, 160, 300, 30}, Look::Label},
                  {"", {15, 195, 175, 25}, Look::Slider},
                  {"1.70", {210, 187, 300, 25}, Look::Label},
                  {"{button19}", {210, 230, 125, 25}, Look::Button}}});
    // The centred headings start at 110 with a width of 300 in a window of 310, so RoomFor() cuts
    // their room to 200. That is the width a translation really has here.
    w.push_back({"Profile",
                 {310, 335},
                 true,
                 {{"{button17}", {15, 0, 300, 35}, Look::Label},
                  {"", {280, 1, 28, 29}, Look::Close},
                  {"{button18}", {15, 40, 300, 30}, Look::Label},
                  {"Gamer48213", {15, 77, 270, 27}, Look::TextField},
                  {"{button48}", {110, 130, 300, 30}, Look::Label},
                  {"<", {50, 162, 28, 28}, Look::Arrow},
                  {"Deutsch", {112, 162, 75, 25}, Look::Value},
                  {">", {224, 162, 28, 28}, Look::Arrow},
                  {"{button96}", {110, 200, 300, 30}, Look::Label},
                  {"<", {50, 232, 28, 28}, Look::Arrow},
                  {"European", {112, 232, 75, 25}, Look::Value},
                  {">", {224, 232, 28, 28}, Look::Arrow},
                  {"{button19}", {90, 290, 125, 29}, Look::Button}}});
    w.push_back({"RoomNameW",
                 {300, 200},
                 true,
                 {{"{button6}", {15, 0, 300, 35}, Look::Label},
                  {"", {272, 1, 28, 29}, Look::Close},
                  {"{button12}", {15, 40, 300, 30}, Look::Label},
                  {"Night shift", {15, 70, 270, 25}, Look::TextField},
                  {"{button13}", {15, 106, 300, 30}, Look::GreenLabel},
                  {"{button14}", {160, 160, 125, 25}, Look::Button}}});
    // SearchNo and FindingRoomName: the same frame, one result text each.
    for (auto [name, result] :
         {std::pair<std::string_view, std::string_view>{"SearchNo", "{button22}"},
          {"FindingRoomName", "{button24}"}}) {
        // The parts both windows share. The branches below only append, so their extra places are
        // drawn after these.
        SampleWindow s{name,
                       {300, 160},
                       true,
                       {{"{button15}", {15, 0, 300, 35}, Look::Label},
                        {"", {272, 1, 28, 29}, Look::Close},
                        {result, {0, 65, 300, 30}, Look::Credit},
                        {"{button16}", {10, 120, 125, 27}, Look::Button}}};
        if (name == "SearchNo") {
            // "or" starts at 142, in the gap between the left button, which ends at 10 + 125 =
            // 135, and the right one, which starts at 165.
            s.places.push_back({"or", {142, 120, 300, 30}, Look::Label});
            s.places.push_back({"{button8}", {165, 120, 125, 27}, Look::Button});
        } else {
            s.places.push_back({"{button23}", {0, 90, 300, 30}, Look::Credit});
        }
        w.push_back(s);
    }
    w.push_back({"Credits",
                 {500, 330},
                 true,
                 {{"{button4}", {15, 0, 300, 35}, Look::Label},
                  {"", {472, 1, 28, 29}, Look::Close},
                  {"[ Programming & Developer ]", {15, 40, 460, 30}, Look::Credit},
                  {"[ Map Creator, Model Editor & Beta Tester ]", {15, 110, 479, 30}, Look::Credit},
                  {"{button9}", {365, 290, 125, 30}, Look::Button}}});
    // Boxes drawn over the whole screen: searching, refreshing, leaving.
    w.push_back({"Waiting",
                 {640, 110},
                 false,
                 {{"{button10}", {0, 0, 375, 30}, Look::Box},
                  {"{button11}", {385, 0, 250, 30}, Look::Button},
                  {"{button42}", {0, 40, 175, 30}, Look::Box},
                  {"{button79}", {0, 80, 375, 30}, Look::Box}}});
    // Size shared by the room list and the room creation window. Their right and bottom controls
    // are placed from these edges, so a change here moves them along. At 750 x 425 a window is
    // centred on the 1000 x 461 screen at (125, 18), the corner SamplePages() gives both.
    const float sx = 750, sy = 425;
    // The column headers keep gaps of 8: the first ends at 10 + 270 = 280 and the next starts at
    // 288. Each row's empty box comes before the row's labels so that it is drawn first and the
    // labels land on it.
    w.push_back({"RoomList",
                 {sx, sy},
                 true,
                 {{" {button31} - 25 {button29} - 4 {button32} eu", {15, 0, 450, 35}, Look::Label},
                  {"", {sx - 28, 1, 28, 29}, Look::Close},
                  {"{button12}", {10, 39, 270, 21}, Look::ColumnHeader},
                  {"{button28}", {288, 39, 100, 21}, Look::ColumnHeader},
                  {"{button29}", {396, 39, 100, 21}, Look::ColumnHeader},
                  {"{button30}", {504, 39, 100, 21}, Look::ColumnHeader},
                  {"Ping", {612, 39, 100, 21}, Look::ColumnHeader},
                  {"", {15, 75, 720, 30}, Look::Box},
                  {"Night shift", {80, 80, 225, 20}, Look::Label},
                  {"NORMAL", {320, 80, 75, 20}, Look::Label},
                  {"3 / 10", {425, 80, 70, 20}, Look::Label},
                  {"Dust2", {520, 80, 70, 20}, Look::Label},
                  {"48", {642, 80, 60, 20}, Look::Label},
                  {"", {15, 110, 720, 30}, Look::Box},
                  {"{button34}", {80, 115, 260, 20}, Look::Label},
                  {"{button33}", {30, 160, sx - 50, 30}, Look::Label},
                  {"{button42}", {sx * 0.5f - 75, sy * 0.5f - 30, 175, 30}, Look::Box},
                  {"{button26}", {sx - 410, sy - 40, 165, 30}, Look::Button},
                  {"{button27}", {sx - 220, sy - 40, 85, 30}, Look::Button},
                  {"{button14}", {sx - 110, sy - 40, 85, 30}, Look::Button, true},
                  // The browse window's own refresh button has a space before its caption.
                  {" {button27}", {30, sy - 40, 85, 30}, Look::Button}}});
    // The kill limit's label is 320 - 137 - 4 = 179 wide and ends at 316, 4 short of the mode
    // label at 320. RoomFor() only cuts at the window's edge and knows nothing of neighbours, so
    // this limit has to be in the rectangle itself.
    w.push_back({"CreateRoom",
                 {sx, sy},
                 true,
                 {{"{button8}", {15, 0, 300, 35}, Look::Label},
                  {"", {sx - 28, 1, 28, 29}, Look::Close},
                  {"{button35}", {318, 40, 300, 30}, Look::Label},
                  {"Night shift", {150, 70, 435, 25}, Look::TextField},
                  {"{button36}", {313, 100, 300, 30}, Look::Label},
                  {"<", {300, 130, 25, 25}, Look::Arrow},
                  {"10", {330, 130, 75, 25}, Look::Value},
                  {">", {410, 130, 25, 25}, Look::Arrow},
                  {"{button37}", {540, 125, 300, 30}, Look::Label},
                  {"<", {515, 155, 25, 25}, Look::Arrow},
                  {"CLOSE", {555, 155, 75, 25}, Look::Value},
                  {">", {645, 155, 25, 25}, Look::Arrow},
                  // In free-for-all the kill limit's label shares the mode label's row, so
                  // it must end before the mode label starts.
                  {"{button38}", {320, 160, 300, 30}, Look::Label},
                  {"<", {300, 190, 25, 25}, Look::Arrow},
                  {"FFA", {330, 190, 75, 25}, Look::Value},
                  {">", {410, 190, 25, 25}, Look::Arrow},
                  {"{button39}", {137, 160, 320 - 137 - 4, 30}, Look::Label},
                  {"<", {100, 190, 25, 25}, Look::Arrow},
                  {"30", {130, 190, 75, 25}, Look::Value},
                  {">", {210, 190, 25, 25}, Look::Arrow},
                  {"{button40}", {327, 220, 300, 30}, Look::Label},
                  {"<", {220, 250, 25, 25}, Look::Arrow},
                  {"MorningStar", {250, 250, 240, 30}, Look::Value},
                  {">", {495, 250, 25, 25}, Look::Arrow},
                  {"{button41}", {sx - 130, sy - 60, 100, 35}, Look::Button},
                  {"{button49}", {sx - 170, sy - 215, 135, 30}, Look::Button},
                  {"{button9}", {30, sy - 60, 100, 35}, Look::Button}}});
    SampleWindow info{"Information",
                      {550, 290},
                      true,
                      {{"{button49}", {15, 0, 300, 35}, Look::Label},
                       {"", {522, 1, 28, 29}, Look::Close},
                       {"{button9}", {415, 250, 125, 30}, Look::Button}}};
    // The step of 40 between 100 and 140 splits the eight lines into two groups of four; the other
    // steps are 20.
    const float lineY[] = {40, 60, 80, 100, 140, 160, 180, 200};
    // The count 8 must match both lineY and keys; a line added to one needs the other and the
    // count changed as well.
    for (int i = 0; i < 8; ++i) {
        static const char* keys[] = {"{button50}", "{button51}", "{button52}", "{button53}",
                                     "{button54}", "{button55}", "{button56}", "{button57}"};
        // The last line is 2 wider than the others. Both widths fit in the 535 left of the window
        // after x = 15, so RoomFor() returns them uncut.
        info.places.push_back({keys[i], {15, lineY[i], i == 7 ? 517.0f : 515.0f, 30}, Look::Label});
    }
    w.push_back(info);
    // The second wide button has no text of its own; the "1700 $" label that follows is drawn on
    // top of it, at y 125 inside the button's 109 to 179.
    SampleWindow buy{"BuyMenu",
                     {440, 420},
                     true,
                     {{"{button67}", {15, 0, 300, 35}, Look::Label},
                      {"", {412, 1, 28, 29}, Look::Close},
                      {"", {170, 39, 255, 350}, Look::Box},
                      {"{button71}", {169, 39, 256, 70}, Look::Button, true},
                      {"", {169, 109, 256, 70}, Look::Button},
                      {"1700 $", {185, 125, 100, 30}, Look::Label}}};
    const char* sections[] = {"{button100}", "{button101}", "{button102}",
                              "{button103}", "{button104}", "{button105}"};
    // Six buttons of height 38, one every 62, so with gaps of 24: they start at 40, 102, 164, 226,
    // 288 and 350, and the last ends at 388, inside the window's 420. Only the first is drawn
    // disabled.
    for (int i = 0; i < 6; ++i)
        buy.places.push_back({sections[i], {15, 40.0f + 62 * i, 140, 38}, Look::BuyButton, i == 0});
    w.push_back(buy);
    // Texts that mix keys and values are one place, because the window draws them as one string:
    // "{button62}30{button63}" becomes the first text, 30 and the second text, and the whole must
    // fit its rectangle.
    w.push_back({"Scoreboard",
                 {850, 450},
                 true,
                 {{"Night shift - 3/10 - FFA", {15, 0, 750, 35}, Look::Label},
                  {"", {822, 1, 28, 29}, Look::Close},
                  {"{button58}", {15, 50, 310, 30}, Look::Button},
                  {"{button60}", {495, 50, 150, 30}, Look::Button},
                  {"{button61}", {655, 50, 150, 30}, Look::Button},
                  {"{button62}30{button63}", {15, 80, 300, 35}, Look::Label},
                  {"Kills", {665, 80, 75, 35}, Look::Label},
                  {"Deaths", {740, 80, 75, 35}, Look::Label},
                  {"{button64}\n...", {15, 135, 808, 44}, Look::Box}}});
    // The match overlay: centre notices, result screens and the HUD's notices.
    w.push_back({"Match",
                 {960, 440},
                 false,
                 {{"{button106}", {0, 0, 300, 30}, Look::Box},
                  {"{button107}", {0, 40, 300, 30}, Look::Box},
                  {"{button108}", {0, 80, 300, 30}, Look::Box},
                  {"{button109}", {0, 120, 300, 30}, Look::Box},
                  {"{button110}", {0, 160, 300, 30}, Look::Box},
                  {"{button81}\n\n7", {320, 0, 350, 70}, Look::FinalScreen},
                  {" Gamer48213 {button80}\n\n7", {320, 80, 350, 70}, Look::FinalScreen},
                  {"{button82}\n\n7", {320, 160, 350, 70}, Look::FinalScreen},
                  {"{button74}5{button75}", {0, 250, 350, 25}, Look::Report},
                  {"{button76}\n\n12{button77}", {360, 250, 400, 50}, Look::Report},
                  {"{button86}3{button77}", {0, 320, 400, 50}, Look::Report},
                  {" Gamer48213 {button65}", {0, 376, 500, 24}, Look::Label},
                  {" Gamer48213 {button66}", {0, 396, 500, 24}, Look::Label},
                  {" Gamer48213 {button73} Terorist", {0, 416, 500, 24}, Look::Label}}});
    return w;
}

}  // namespace

const std::vector<SampleWindow>& SampleWindows() {
    // Built on the first call and not changed afterwards, so references to it, and the pointers
    // FindSampleWindow() returns into it, stay valid for the rest of the program.
    static const std::vector<SampleWindow> windows = MakeWindows();
    return windows;
}

// Compares the names exactly, upper and lower case included, and returns the first match, or null
// when there is none. OnGUI() leaves out a window it can't find, so a misspelt name in
// SamplePages() shows as a gap, not as an error.
const SampleWindow* FindSampleWindow(std::string_view name) {
    for (const SampleWindow& w : SampleWindows())
        if (w.name == name) return &w;
    return nullptr;
}

const std::vector<SamplePage>& SamplePages() {
    // Corners are chosen so that each window stays within 1000 x 461. Some fits are tight: on
    // "help and buy" the first window ends at 4 + 550 = 554, the second starts at 558 and ends at
    // 998. Check these sums when a window's size changes.
    static const std::vector<SamplePage> pages = {
        {"lobby", {{"PlayAfter", {20, 60}}, {"Options", {265, 20}}, {"Profile", {650, 20}}}},
        {"search",
         {{"RoomNameW", {20, 15}},
          {"SearchNo", {20, 230}},
          {"Credits", {340, 15}},
          {"Waiting", {340, 350}}}},
        {"rooms", {{"RoomList", {125, 18}}}},
        {"create", {{"CreateRoom", {125, 18}}}},
        {"help and buy", {{"Information", {4, 20}}, {"BuyMenu", {558, 20}}}},
        {"scoreboard", {{"Scoreboard", {75, 5}}}},
        {"match", {{"Match", {20, 10}}, {"FindingRoomName", {680, 290}}}},
    };
    return pages;
}

// Returns a copy, so the looks that change colour, size or alignment do so without touching the
// shared styles the real windows draw with. The settings are read again on each call, so a changed
// shared style shows at the next draw.
sf::GuiStyle StyleOf(Look look) {
    const GameSettings& gs = GameSettings::Get();
    const sf::GuiSkin& skin = gs.guiSkin;
    // There is no default case, which lets compilers warn when a new Look has no style here. The
    // return after the switch covers values outside the enum.
    switch (look) {
        case Look::Label:
            return skin.label;
        case Look::GreenLabel: {
            sf::GuiStyle s = skin.label;
            // Hover gets the same colour as normal, so the text doesn't change colour under the
            // pointer.
            s.normal.textColor = s.hover.textColor = gs.buyColor;
            return s;
        }
        case Look::Button:
        case Look::Arrow:
            return skin.button;
        case Look::Box:
            return skin.box;
        case Look::Value:
            return gs.createRoomOptionsStyle;
        case Look::ColumnHeader:
            return gs.roomBrowserHeadersStyle;
        case Look::Credit: {
            sf::GuiStyle s = skin.label;
            s.fontSize = 15;
            s.alignment = sf::TextAnchor::UpperCenter;
            s.normal.textColor = s.hover.textColor = gs.buyColor;
            return s;
        }
        case Look::BuyButton:
            return gs.buyMenuButtonStyle;
        case Look::FinalScreen:
            return gs.finalScreenStyle;
        case Look::Report: {
            sf::GuiStyle s = gs.actionReportStyle;
            s.alignment = sf::TextAnchor::MiddleCenter;
            s.normal.textColor = s.hover.textColor = gs.buyColor;
            return s;
        }
        case Look::TextField:
            return skin.textField;
        case Look::Close:
            return gs.closeButtonStyle;
        case Look::Slider:
            return skin.horizontalSlider;
    }
    return skin.label;
}

namespace {

// Calls `literal` and `key` for the pieces of a place's text, in order.
template <class Literal, class Key>
void Pieces(std::string_view text, Literal literal, Key key) {
    // Each pass takes one key and the literal before it off the front. "{button74}5{button75}"
    // gives key button74, then literal "5", then key button75. Empty text gives no calls at all.
    while (!text.empty()) {
        size_t open = text.find('{');
        // Without an opening brace, close becomes npos too, so the single test below catches both
        // a text with no key left and a brace that is never closed. Either way the whole rest is
        // passed on as a literal.
        size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            literal(text);
            return;
        }
        // Skipped when the key comes first, so callers never get an empty literal.
        if (open > 0) literal(text.substr(0, open));
        // Leaves out both braces: in "{button5}" open is 0 and close is 8, so 7 characters from
        // position 1 give button5.
        key(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
}

}  // namespace

// Uses the same splitting as TextOf(), so the keys listed are exactly those it looks up. A key
// that occurs twice is listed twice.
std::vector<std::string> KeysOf(const Place& place) {
    std::vector<std::string> keys;
    Pieces(
        place.text, [](std::string_view) {}, [&](std::string_view k) { keys.emplace_back(k); });
    return keys;
}

std::string TextOf(const Place& place, const xmlReader& texts) {
    std::string out;
    Pieces(
        place.text,
        [&](std::string_view literal) {
            // Line breaks and spaces stay plain: only names and values are wrapped.
            bool plain = literal.find_first_not_of(" \n") == std::string_view::npos;
            // Plain means nothing but spaces and line breaks, like the space before "{button27}".
            // A literal with any other character, such as "\n\n7", goes through Escape as a whole.
            // Texts of the table are added below without escaping, so markup in them keeps
            // working.
            out += plain ? std::string(literal) : sf::rich::Escape(literal);
        },
        [&](std::string_view key) { out += texts.Text(std::string(key)); });
    return out;
}

float RoomFor(const SampleWindow& window, const Place& place) {
    // For a place that fits, this is its own width; the second value only counts when the
    // rectangle runs over the edge, as with a label 300 wide at x 110 in a window of 310, which
    // gets 200.
    return std::min(place.rect.width, window.size.x - place.rect.x);
}

namespace {

// Draws the windows of one page in the shared skin, in the loader's language.
class TextSheet : public sf::Component {
public:
    // Set by BuildTextSheet() after the component is added. While it refers to nothing, Update()
    // and OnGUI() return at once, so the sheet stays blank and ignores keys.
    sf::Ref<xmlReader> texts;
    // Must stay from 0 to the number of pages less one, as OnGUI() uses it as an index without a
    // check. BuildTextSheet() clamps the starting value and Update() wraps each step.
    int page = 0;

    // Left and right arrows turn the pages, up and down step through the languages.
    void Update() override {
        const sf::Input* input = context().GetService<sf::Input>();
        xmlReader* xml = texts.Get();
        if (!input || !xml) return;
        const int pages = static_cast<int>(SamplePages().size());
        if (input->GetKeyDown(sf::Key::RightArrow)) page = (page + 1) % pages;
        // Adding pages - 1 steps back without going below zero, where % would give a negative
        // index: with 7 pages, page 0 goes to (0 + 6) % 7 = 6.
        if (input->GetKeyDown(sf::Key::LeftArrow)) page = (page + pages - 1) % pages;
        // At least 1, because the language list may be empty and % by zero is undefined. With an
        // empty list either key sets language 0.
        const int languages = std::max(1, static_cast<int>(xml->languages.size()));
        if (input->GetKeyDown(sf::Key::DownArrow))
            xml->currentLanguage = (xml->currentLanguage + 1) % languages;
        if (input->GetKeyDown(sf::Key::UpArrow))
            xml->currentLanguage = (xml->currentLanguage + languages - 1) % languages;
    }

    void OnGUI() override {
        const xmlReader* xml = texts.Get();
        if (!xml) return;
        const GameSettings& gs = GameSettings::Get();
        sf::GUI::SetSkin(gs.guiSkin);
        // Drawn before the page's windows, under its own id and depth, so that they appear over
        // it.
        DrawBackdrop();
        const SamplePage& p = SamplePages()[static_cast<size_t>(page)];
        // Ids count up from 1 in page order. The backdrop has id 99, so a page can hold up to 98
        // windows before the two meet.
        int id = 1;
        for (const auto& [name, at] : p.windows) {
            const SampleWindow* w = FindSampleWindow(name);
            if (!w) continue;
            // An empty style for windows without a frame, so that only their controls show. Framed
            // windows pass null instead and leave the style to the GUI.
            sf::GuiStyle bare;
            // The body holds w, xml and the other locals by reference, so it must run before this
            // pass of the loop ends; it can't be kept for later.
            sf::GUI::Window(
                id++, sf::Rect(at.x, at.y, w->size.x, w->size.y),
                [&](int) {
                    for (const Place& place : w->places)
                        Draw(*w, place, *xml);
                },
                "", w->framed ? nullptr : &bare);
        }
    }

private:
    std::shared_ptr<sf::Texture> backdrop_;

    // A blurred dusk over a low skyline, as the menu shows the world behind its windows, so
    // the see-through panels can be judged.
    void DrawBackdrop() {
        // Painted on the first call and kept, since the picture doesn't depend on page, language
        // or screen size. The small texture is stretched over the whole screen, which gives the
        // blur.
        if (!backdrop_) {
            const int w = 64, h = 36;
            backdrop_ = sf::Texture::Create("SheetBackdrop", w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    float t = static_cast<float>(y) / h;
                    // The height where ground begins, as a part of the picture. Blocks of 7
                    // columns step through 0.62, 0.54 and 0.46, and the first 3 of every 11
                    // columns rise by another 0.1. Column 0 gets 0.52, so its ground starts at row
                    // 19 (19 / 36 = 0.528); column 14 gets 0.46 and starts at row 17.
                    float skyline = 0.62f - 0.08f * static_cast<float>((x / 7) % 3) +
                                    (x % 11 < 3 ? -0.1f : 0.0f);
                    bool ground = t > skyline;
                    auto channel = [&](float top, float bottom) {
                        // Sky blends from the top colour to the bottom one with t; ground is one
                        // flat, darker shade of the bottom colour. Red is 0.55 * 255 = 140 in the
                        // top row and 0.22 * 0.45 * 255 = 25 in the ground.
                        float v = ground ? bottom * 0.45f : top + (bottom - top) * t;
                        // Clamped before the cast, as converting a float outside the range of
                        // uint8_t is undefined.
                        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
                    };
                    backdrop_->SetPixel(
                        x, y,
                        {channel(0.55f, 0.22f), channel(0.42f, 0.2f), channel(0.36f, 0.24f), 255});
                }
        }
        // Takes the real canvas size, so the backdrop also fills a screen larger than the one the
        // pages are laid out for; that layout size is the fallback when there is no GUI.
        sf::Vec2 screen = sf::GUI::Get() ? sf::GUI::Get()->canvas().size() : sf::Vec2(1000, 461);
        sf::GuiStyle bare;
        sf::GUI::SetDepth(10);
        sf::GUI::Window(
            99, sf::Rect(0, 0, screen.x, screen.y),
            [&](int) { sf::GUI::DrawTexture(sf::Rect(0, 0, screen.x, screen.y), backdrop_); }, "",
            &bare);
        // Put back so that the page's windows, drawn next, don't take over the backdrop's depth.
        sf::GUI::SetDepth(0);
    }

    static void Draw(const SampleWindow&, const Place& place, const xmlReader& xml) {
        sf::GuiStyle style = StyleOf(place.look);
        std::string text = TextOf(place, xml);
        // The enabled state is global to the GUI and outlasts this call. It is set for each place
        // and switched back on at the end, so no path through the switch may return early, or a
        // disabled place could grey out what is drawn after it.
        sf::GUI::SetEnabled(!place.disabled);
        // What the controls return is dropped, as the sheet is only for looking at: clicks do
        // nothing here, and the slider and the text fields are given the same sample value on
        // every draw.
        switch (place.look) {
            case Look::Button:
            case Look::Arrow:
            case Look::BuyButton:
                sf::GUI::Button(place.rect, text, &style);
                break;
            case Look::Close:
                sf::GUI::Button(place.rect, std::string(), &style);
                break;
            case Look::Slider:
                // 1.7 is the value the "1.70" label beside the slider shows in the Options window;
                // change both together.
                sf::GUI::HorizontalSlider(place.rect, 1.7f, 0.1f, 7);
                break;
            // A text field edits plain text: no markup to escape.
            case Look::TextField:
                // Takes the place's text as it stands, without TextOf(), so a "{key}" would show
                // with its braces. The text fields in the table hold plain sample values only.
                sf::GUI::TextField(place.rect, std::string(place.text), 19, &style);
                break;
            case Look::Box:
                sf::GUI::Box(place.rect, text, &style);
                break;
            default:
                // The looks that are text only end here and differ just by style. A new Look that
                // needs a real control must get a case above, or it is drawn as a label.
                sf::GUI::Label(place.rect, text, &style);
        }
        sf::GUI::SetEnabled(true);
    }
};

}  // namespace

void BuildTextSheet(sf::Context& context, int language, int page) {
    sf::Node* root = context.world.CreateNode("TextSheet");
    // Added first because the sheet draws with the shared skin and styles in GameSettings, both in
    // OnGUI() and in StyleOf().
    root->AddComponent<SetupGUIStyles>(SetupGUIStyles::Shipped(context.log));
    auto* xml = root->AddComponent<xmlReader>();
    xml->currentLanguage = language;
    // Called directly, after the language is set, so that this first update already runs with the
    // language asked for.
    xml->Update();
    auto* sheet = root->AddComponent<TextSheet>();
    sheet->texts = sf::Ref<xmlReader>(xml);
    // A page number out of range goes to the nearest page instead of failing: with 7 pages, -3
    // becomes 0 and 12 becomes 6.
    sheet->page = std::clamp(page, 0, static_cast<int>(SamplePages().size()) - 1);
}

}  // namespace uisample
