// The game's windows as a sheet of samples (sitefall --ui-sample --lang N --page P): every
// window that shows texts of the text table, drawn with the shared skin and styles at the
// rectangles the windows use, in one language, so each can be looked at without playing. The
// same table of places tells the tests where each text must fit. In the window, the left and
// right arrow keys turn the pages and the up and down keys change the language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/gui/GuiStyle.h"

class xmlReader;

namespace sf {
class Context;
}

namespace uisample {

// Which shared style draws a text.
enum class Look {
    Label,         // the skin's label
    GreenLabel,    // the skin's label in green (hints)
    Button,        // the skin's button
    Box,           // the skin's box
    Value,         // createRoomOptionsStyle: values between stepper arrows
    ColumnHeader,  // roomBrowserHeadersStyle
    Credit,        // the lobby's credit style: size 15, upper centre, green
    BuyButton,     // buyMenuButtonStyle
    FinalScreen,   // finalScreenStyle
    Report,        // actionReportStyle, as the HUD's shadowed notices
    Arrow,         // a stepper arrow button ("<", ">")
    TextField,     // the skin's text field
    Close,         // closeButtonStyle
    Slider,        // the skin's horizontal slider (no text)
};

// One text of a window at `rect` inside it. `text` is what the window joins together: "{key}"
// stands for the table's text of that key ("{button74}5{button75}"), everything else is a
// typical value of what the window shows there (a room or player name, a number).
struct Place {
    std::string_view text;
    sf::Rect rect;
    Look look;
    bool disabled = false;
};

struct SampleWindow {
    std::string_view name;
    sf::Vec2 size;
    bool framed = true;  // false: controls straight on the screen, as the HUD and notices
    std::vector<Place> places;
};

struct SamplePage {
    std::string_view name;
    // Windows by name, with the top-left corner of each on the 1000 x 461 screen.
    std::vector<std::pair<std::string_view, sf::Vec2>> windows;
};

const std::vector<SampleWindow>& SampleWindows();
const SampleWindow* FindSampleWindow(std::string_view name);
const std::vector<SamplePage>& SamplePages();

// The style of a look, from the shared styles of GameSettings.
sf::GuiStyle StyleOf(Look look);
// The keys a place shows, in order.
std::vector<std::string> KeysOf(const Place& place);
// The text a place shows in the language `texts` shows; the sample values in it (which stand
// for names other players chose) are escaped so they never read as markup.
std::string TextOf(const Place& place, const xmlReader& texts);
// How wide the text may be: the rectangle's width, cut at the window's right edge.
float RoomFor(const SampleWindow& window, const Place& place);

// Builds the sheet: the shared styles, a text loader in `language` and page `page`.
void BuildTextSheet(sf::Context& context, int language, int page);

}  // namespace uisample
